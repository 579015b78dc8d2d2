/*
 * Turns a saved game into XML text and back. Writing sizes the output for the worst case, lets
 * TextMaker fill it through Writer, in one go or a batch of records per call, and trims it at the
 * end; a position or rotation that is not finite empties the text instead. Reading lets pugixml
 * build the tree, checks for a single XmlPuzzlesSave root and hands it to Reader, which stops at
 * the first bad value with its path in the error. The caller's document is replaced only when the
 * whole reading succeeds.
 */
#include "board/XmlPuzzlesSave.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <pugixml.hpp>
#include <system_error>

#include "platform/core/CharConv.h"
#include "platform/core/FloatText.h"

namespace snapfit {
namespace {

// ---- Writing ------------------------------------------------------------------

constexpr std::string_view kHead =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<XmlPuzzlesSave xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";

// Serves both directions: TextMaker writes these names and Reader::Compl compares with them. A
// value outside the enumerators gives null, which the writer tests for before using it as text.
const char* ComplexityName(Complexity c) {
  switch (c) {
    case Complexity::none:
      return "none";
    case Complexity::easy:
      return "easy";
    case Complexity::normal:
      return "normal";
    case Complexity::heavy:
      return "heavy";
    case Complexity::custom:
      return "custom";
  }
  return nullptr;
}

// Writes into a buffer made large enough beforehand (see Bound), so no
// piece of text checks for room or grows the buffer.
class Writer {
 public:
  // `at` must point to at least Bound bytes that stay where they are while the writer is in use,
  // since it keeps nothing but the raw pointer.
  explicit Writer(char* at) : p_(at) {}
  char* end() const { return p_; }

  void Raw(std::string_view s) {
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
  }
  void Indent(int depth) {
    std::memset(p_, ' ', size_t(depth) * 2);
    p_ += size_t(depth) * 2;
  }
  void Open(int depth, std::string_view name) {
    Indent(depth);
    *p_++ = '<';
    Raw(name);
    Raw(">\n");
  }
  void Close(int depth, std::string_view name) {
    Indent(depth);
    Raw("</");
    Raw(name);
    Raw(">\n");
  }
  // Begin and End keep a value's tags on one line, whereas Open and Close give a container's tags
  // lines of their own; a line break inside a value would become part of its text.
  void Begin(int depth, std::string_view name) {
    Indent(depth);
    *p_++ = '<';
    Raw(name);
    *p_++ = '>';
  }
  void End(std::string_view name) {
    Raw("</");
    Raw(name);
    Raw(">\n");
  }
  void Text(int depth, std::string_view name, std::string_view text) {
    Begin(depth, name);
    Escaped(text);
    End(name);
  }
  void Int(int depth, std::string_view name, int32_t value) {
    Begin(depth, name);
    // The result's error needs no test, as 11 characters hold any int32_t.
    p_ = ToChars(p_, p_ + kIntMax, value).ptr;
    End(name);
  }
  // A value that is not finite is not written: the reader refuses it, so a
  // file holding one would lose the whole game at the next start. The first
  // such value is named in `nonFinite` and the caller throws the text away.
  void Float(int depth, std::string_view name, float value) {
    if (!std::isfinite(value)) {
      if (nonFinite.empty()) nonFinite = std::string(name) + " = " + std::to_string(value);
      return;
    }
    Begin(depth, name);
    p_ = WriteShortestFloat(p_, value);
    End(name);
  }
  void Bool(int depth, std::string_view name, bool value) {
    Text(depth, name, value ? "true" : "false");
  }

  std::string nonFinite;  // the first value that was not finite, "" while none

  static constexpr size_t kIntMax = 11;  // "-2147483648"

 private:
  // A replacement takes at most 5 bytes, the factor Bound uses for names; a longer one would need
  // a larger factor there. Quotes stay as they are because the text goes between tags, not into
  // attributes.
  void Escaped(std::string_view text) {
    for (const char ch : text) {
      switch (ch) {
        case '&':
          Raw("&amp;");
          break;
        case '<':
          Raw("&lt;");
          break;
        case '>':
          Raw("&gt;");
          break;
        case '\r':
          // XML readers turn a bare carriage return into a line feed, so it is written as a
          // reference to survive the round trip.
          Raw("&#xD;");
          break;
        default:
          *p_++ = ch;
      }
    }
  }

  char* p_;
};

// The most bytes the document's text can take: every element's fixed text
// (a record's is under 560 bytes with its numbers at their longest), and
// names escaped at 5 bytes a character.
size_t Bound(const XmlPuzzlesSave& doc) {
  // The 560 allows 15 characters for each of a record's seven floats (three in pos, four in rot);
  // a larger kFloatTextMax adds its surplus seven times, so 17 would give 574. An element added to
  // the record in TextMaker::Some must be counted here too, since Writer does not check for room.
  constexpr size_t kRecord = 560 + 7 * (kFloatTextMax - 15);
  size_t bytes = kHead.size() + 256 + (doc.picture ? 5 * doc.picture->size() : 0);
  if (doc.puzzleSave)
    for (const PuzzleSave& r : *doc.puzzleSave) bytes += kRecord + 5 * r.NameObj.size();
  return bytes;
}

// ---- Reading ------------------------------------------------------------------

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n";
  const size_t first = s.find_first_not_of(ws);
  // Nothing but blanks: without this, substr would get npos as its start and throw.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

// A leading '+' before a digit or point, which the XML Schema number forms allow.
std::string_view WithoutPlus(std::string_view s) {
  // "+5" becomes "5" and "+.5" becomes ".5", while "+-5" and a lone "+" are left as they are for
  // the number parser to judge.
  if (s.size() >= 2 && s.front() == '+' &&
      (std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '.'))
    s.remove_prefix(1);
  return s;
}

// Path of a node from the root, for messages: "XmlPuzzlesSave/puzzleSave/PuzzleSave[2]/i".
std::string PathOf(const pugi::xml_node& node) {
  std::string path;
  // Climbs until the document node, which is not an element and so stays out of the path.
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    std::string part = n.name();
    if (std::string_view(n.name()) == "PuzzleSave") {
      // Counts the records before this one, so the third is PuzzleSave[2]. The scan grows with the
      // list, but a path is built just once, for the failure that ends the reading.
      int index = 0;
      for (pugi::xml_node s = n.previous_sibling("PuzzleSave"); s;
           s = s.previous_sibling("PuzzleSave"))
        ++index;
      part += "[" + std::to_string(index) + "]";
    }
    path = path.empty() ? part : part + "/" + path;
  }
  return path;
}

// A failed read returns false after setting the error, and the callers pass that straight up, so
// the message names the innermost element. Elements of unknown name are skipped, missing ones
// leave their field as it was, and of a repeated value the last one wins.
class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  // Gives false so that a read method can return the call itself.
  bool Fail(const pugi::xml_node& node, std::string_view what) {
    error_ = "invalid value in " + PathOf(node) + ": " + std::string(what);
    return false;
  }

  bool Int(const pugi::xml_node& node, int32_t& out) {
    // Kept apart from `s` so that the messages quote the text with its plus sign, as the file has
    // it.
    const std::string_view shown = Trim(node.text().get());
    const std::string_view s = WithoutPlus(shown);
    int32_t value = 0;
    const auto r = FromChars(s.data(), s.data() + s.size(), value);
    // Tested before the syntax, since such a number is well formed: "3000000000" gets this
    // message, while "12px" gets the next one because parsing stops before the end of the text.
    if (r.ec == std::errc::result_out_of_range)
      return Fail(node, "\"" + std::string(shown) + "\" lies outside the 32-bit integer range");
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
      return Fail(node, "\"" + std::string(shown) + "\" is not a decimal integer");
    out = value;
    return true;
  }

  bool Float(const pugi::xml_node& node, float& out) {
    const std::string_view shown = Trim(node.text().get());
    const std::string_view s = WithoutPlus(shown);
    float value = 0;
    const auto r = FromChars(s.data(), s.data() + s.size(), value);
    // A number such as 1e99 ends here, too large for a float.
    if (r.ec == std::errc::result_out_of_range)
      return Fail(node, "\"" + std::string(shown) + "\" lies outside the 32-bit float range");
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
      return Fail(node, "\"" + std::string(shown) + "\" is not a decimal number");
    // INF, NaN (and from_chars' own "inf", "nan") would put a piece nowhere.
    if (!std::isfinite(value))
      return Fail(node, "\"" + std::string(shown) + "\" is not a finite number");
    out = value;
    return true;
  }

  bool Bool(const pugi::xml_node& node, bool& out) {
    const std::string_view s = Trim(node.text().get());
    // XML Schema allows 1 and 0 besides the words, which are what the writer uses. Case counts, so
    // "True" is refused.
    if (s == "true" || s == "1") {
      out = true;
    } else if (s == "false" || s == "0") {
      out = false;
    } else {
      return Fail(node, "\"" + std::string(s) + "\" is not true or false");
    }
    return true;
  }

  bool Compl(const pugi::xml_node& node, Complexity& out) {
    const std::string_view s = Trim(node.text().get());
    // A new difficulty belongs in this list as well as in ComplexityName, or a file written with
    // it is refused when read.
    for (Complexity c : {Complexity::none, Complexity::easy, Complexity::normal, Complexity::heavy,
                         Complexity::custom}) {
      if (s == ComplexityName(c)) {
        out = c;
        return true;
      }
    }
    return Fail(node,
                "\"" + std::string(s) + "\" is not a difficulty (none, easy, normal, heavy or custom)");
  }

  // Components go straight into `out`, so a failure can leave it half filled; the record holding
  // it is then dropped with the whole document.
  bool Vector(const pugi::xml_node& node, Vec3& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const std::string_view name = c.name();
      float* field = name == "x" ? &out.x : name == "y" ? &out.y : name == "z" ? &out.z : nullptr;
      if (field && !Float(c, *field)) return false;
    }
    return true;
  }

  bool Rotation(const pugi::xml_node& node, Quat& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const std::string_view name = c.name();
      float* field = name == "x"   ? &out.x
                     : name == "y" ? &out.y
                     : name == "z" ? &out.z
                     : name == "w" ? &out.w
                                   : nullptr;
      if (field && !Float(c, *field)) return false;
    }
    return true;
  }

  bool Record(const pugi::xml_node& node, PuzzleSave& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const std::string_view name = c.name();
      bool ok = true;
      if (name == "NameObj") {
        // Taken with any blanks around it, unlike the numbers, which are trimmed.
        out.NameObj = c.text().get();
      } else if (name == "i") {
        ok = Int(c, out.i);
      } else if (name == "pos") {
        ok = Vector(c, out.pos);
      } else if (name == "rot") {
        ok = Rotation(c, out.rot);
      } else if (name == "HasPzTop") {
        ok = Bool(c, out.HasPzTop);
      } else if (name == "HasPzBottom") {
        ok = Bool(c, out.HasPzBottom);
      } else if (name == "HasPzLeft") {
        ok = Bool(c, out.HasPzLeft);
      } else if (name == "HasPzRight") {
        ok = Bool(c, out.HasPzRight);
      } else if (name == "SortLayer") {
        ok = Int(c, out.SortLayer);
      }
      if (!ok) return false;
    }
    return true;
  }

  bool Document(const pugi::xml_node& root, XmlPuzzlesSave& out) {
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const std::string_view name = c.name();
      if (name == "compl") {
        if (!Compl(c, out.compl_)) return false;
      } else if (name == "level") {
        if (!Int(c, out.level)) return false;
      } else if (name == "picture") {
        out.picture = c.text().get();
      } else if (name == "columns" || name == "rows") {
        // Read into a plain integer first, so the size counts as present only once a valid number
        // was found.
        int32_t value = 0;
        if (!Int(c, value)) return false;
        (name == "columns" ? out.columns : out.rows) = value;
      } else if (name == "puzzleSave") {
        // Filled aside and moved in whole. An element without records gives an empty list, which
        // is not the same as an absent one; a second puzzleSave element replaces the first one's
        // records.
        std::vector<PuzzleSave> list;
        for (pugi::xml_node r = c.child("PuzzleSave"); r; r = r.next_sibling("PuzzleSave")) {
          PuzzleSave record;
          if (!Record(r, record)) return false;
          list.push_back(std::move(record));
        }
        out.puzzleSave = std::move(list);
      }
    }
    return true;
  }

 private:
  std::string& error_;
};

}  // namespace

namespace {

// The document's text made into `out` a number of piece records at a time.
class TextMaker {
 public:
  // Sized resizes `out` before w_ takes its pointer, and from then until Finish the string must
  // not be resized or moved. Both arguments are held by reference, so they must outlive the maker.
  TextMaker(const XmlPuzzlesSave& doc, std::string& out) : doc_(doc), out_(out), w_(Sized(doc, out)) {
    w_.Raw(kHead);
    const char* complName = ComplexityName(doc.compl_);
    if (complName) {
      w_.Text(1, "compl", complName);
    } else {
      // Not one of the named values: the number, which a reader refuses.
      w_.Int(1, "compl", int32_t(doc.compl_));
    }
    w_.Int(1, "level", doc.level);
    if (doc.picture) w_.Text(1, "picture", *doc.picture);
    if (doc.columns) w_.Int(1, "columns", *doc.columns);
    if (doc.rows) w_.Int(1, "rows", *doc.rows);
    if (doc.puzzleSave) {
      // An empty list is one self-closed element, which is why Finish writes the closing tag just
      // for a list with records.
      if (doc.puzzleSave->empty())
        w_.Raw("  <puzzleSave />\n");
      else
        w_.Open(1, "puzzleSave");
    }
  }

  // Writes up to `records` more records; true once none is left (or a value
  // that is not a number stopped the text).
  bool Some(size_t records) {
    const std::vector<PuzzleSave>* list = doc_.puzzleSave ? &*doc_.puzzleSave : nullptr;
    const size_t end = list ? list->size() : 0;
    // next_ keeps the place between calls: 5 records in batches of 2 are written as 2, 2 and 1,
    // and the third call returns true.
    for (; next_ < end && records > 0 && error_.empty() && w_.nonFinite.empty(); --records) {
      const PuzzleSave& r = (*list)[next_++];
      w_.Open(2, "PuzzleSave");
      w_.Text(3, "NameObj", r.NameObj);
      w_.Int(3, "i", r.i);
      w_.Open(3, "pos");
      w_.Float(4, "x", r.pos.x);
      w_.Float(4, "y", r.pos.y);
      w_.Float(4, "z", r.pos.z);
      w_.Close(3, "pos");
      w_.Open(3, "rot");
      w_.Float(4, "x", r.rot.x);
      w_.Float(4, "y", r.rot.y);
      w_.Float(4, "z", r.rot.z);
      w_.Float(4, "w", r.rot.w);
      w_.Close(3, "rot");
      w_.Bool(3, "HasPzTop", r.HasPzTop);
      w_.Bool(3, "HasPzBottom", r.HasPzBottom);
      w_.Bool(3, "HasPzLeft", r.HasPzLeft);
      w_.Bool(3, "HasPzRight", r.HasPzRight);
      w_.Int(3, "SortLayer", r.SortLayer);
      w_.Close(2, "PuzzleSave");
      // Looked at once per record, so a record with a bad number is still written to its end,
      // within the room counted for it, before the loop stops.
      if (!w_.nonFinite.empty())
        error_ = "the piece \"" + r.NameObj + "\" has a position or rotation that is not a "
                 "finite number (" + w_.nonFinite + ")";
    }
    return next_ >= end || !error_.empty() || !w_.nonFinite.empty();
  }

  // Ends the text once every record is written: the outcome as
  // SerializeXmlPuzzlesSave gives it.
  bool Finish(std::string& error) {
    // Expects Some to have returned true; called sooner, it would close the list without the
    // records still left. `error` is overwritten either way and is empty on success.
    error = error_;
    if (!error.empty() || !w_.nonFinite.empty()) {
      if (error.empty()) error = "a value is not a finite number (" + w_.nonFinite + ")";
      out_.clear();
      return false;
    }
    if (doc_.puzzleSave && !doc_.puzzleSave->empty()) w_.Close(1, "puzzleSave");
    w_.Raw("</XmlPuzzlesSave>");
    // Cuts off the room Bound reserved beyond the text.
    out_.resize(size_t(w_.end() - out_.data()));
    return true;
  }

 private:
  static char* Sized(const XmlPuzzlesSave& doc, std::string& out) {
    out.resize(Bound(doc));
    return out.data();
  }
  const XmlPuzzlesSave& doc_;
  std::string& out_;
  Writer w_;
  size_t next_ = 0;
  std::string error_;
};

}  // namespace

bool SerializeXmlPuzzlesSave(const XmlPuzzlesSave& doc, std::string& out, std::string& error) {
  error.clear();
  TextMaker maker(doc, out);
  // The largest count there is, so one call goes through the whole list.
  maker.Some(std::numeric_limits<size_t>::max());
  return maker.Finish(error);
}

std::function<bool(size_t records, std::string& error)> SerializeXmlPuzzlesSaveInParts(
    const XmlPuzzlesSave& doc, std::string& out) {
  // Shared, so copies of the returned function go on with one and the same text. `doc` and `out`
  // must stay alive and unchanged until it has returned true, after which it must not be called
  // again.
  auto maker = std::make_shared<TextMaker>(doc, out);
  return [maker](size_t records, std::string& error) {
    // False means records remain, with `error` untouched. True means finished, not successful: the
    // caller has to look at `error`, and `out` is empty if it is set.
    if (!maker->Some(records)) return false;
    maker->Finish(error);
    return true;
  };
}

namespace {

// How deep elements nest below `root` (its children are 1 deep), walked
// without recursion: a hostile file may nest them a million deep.
int ElementDepth(const pugi::xml_node& root) {
  int depth = 0, deepest = 0;
  pugi::xml_node n = root.first_child();
  if (n) depth = 1;
  while (n && depth > 0) {
    // Text nodes are walked too, but only elements count towards the depth.
    if (n.type() == pugi::node_element) deepest = std::max(deepest, depth);
    if (pugi::xml_node child = n.first_child()) {
      n = child;
      ++depth;
      continue;
    }
    // Climbs to the nearest node with a sibling still to visit. Depth 0 is `root` itself, where
    // the walk ends instead of going on to its siblings. For a root holding a, which holds b, the
    // depth runs 1, 2, 1, 0 and the result is 2.
    while (n && depth > 0 && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (depth > 0) n = n.next_sibling();
  }
  return deepest;
}

}  // namespace

bool DeserializeXmlPuzzlesSave(std::string_view text, XmlPuzzlesSave& out, std::string& error,
                               std::string* ignored) {
  if (ignored) ignored->clear();
  pugi::xml_document document;
  // load_buffer works on a copy, so `text` is left alone; the encoding is found from the first
  // bytes, such as the byte order mark that kHead begins with.
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    error = std::string("the document is not well-formed XML: ") + parsed.description() +
            " at byte " + std::to_string(parsed.offset);
    return false;
  }
  pugi::xml_node root;
  int roots = 0;
  for (pugi::xml_node n = document.first_child(); n; n = n.next_sibling()) {
    // Comments and the like may stand beside the root and are not counted. pugixml itself accepts
    // a second top-level element, hence the count.
    if (n.type() != pugi::node_element) continue;
    if (++roots == 1) root = n;
  }
  if (roots != 1) {
    error = "the document has " + std::to_string(roots) + " root elements instead of one";
    return false;
  }
  if (std::string_view(root.name()) != "XmlPuzzlesSave") {
    error = std::string("the root element is <") + root.name() + ">, not <XmlPuzzlesSave>";
    return false;
  }
  XmlPuzzlesSave doc;
  Reader reader(error);
  if (!reader.Document(root, doc)) return false;
  // Deep nesting is reported, not refused, since Reader goes down only into elements it knows. The
  // extra walk over the tree is made just for a caller that asks for the note.
  if (ignored)
    if (const int depth = ElementDepth(root); depth > kMaxSaveDepth)
      *ignored = "elements nested " + std::to_string(depth) + " deep (a saved game's go " +
                 std::to_string(kMaxSaveDepth) + " deep) were ignored";
  out = std::move(doc);
  return true;
}

}  // namespace snapfit
