// The saved game's text from the fast writer is byte for byte what the
// writer before it produced: the earlier writer is kept here, verbatim, as
// the reference, and both write the games of real boards and documents made
// to reach every branch (escaped names, the optional fields, every kind of
// float, a value that is not finite).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "BoardTestScene.h"
#include "board/XmlPuzzlesSave.h"
#include "platform/core/CharConv.h"
#include "platform/core/Random.h"

namespace snapfit {
namespace {

// ---- The writer as it was, kept as the reference ----------------------------------
namespace reference {

// The text opens with the three bytes of the UTF-8 mark. The escape \xBF ends at the '<' because
// that is no hex digit; a digit or a letter from a to f there would be taken into the escape.
constexpr std::string_view kHead =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<XmlPuzzlesSave xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";

// Gives null for a value outside the enumeration, such as Complexity(77); Serialize then writes
// the number instead.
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

// Appends to the caller's string, which must outlive the writer. Open and Close bracket child
// elements on lines of their own, while Begin and End enclose a text on one line. Nesting and
// depth are up to the caller, and only Text escapes its content, so element names must need no
// escaping.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void Indent(int depth) { out_.append(size_t(depth) * 2, ' '); }
  void Open(int depth, std::string_view name) {
    Indent(depth);
    out_ += '<';
    out_ += name;
    out_ += ">\n";
  }
  void Close(int depth, std::string_view name) {
    Indent(depth);
    out_ += "</";
    out_ += name;
    out_ += ">\n";
  }
  void Begin(int depth, std::string_view name) {
    Indent(depth);
    out_ += '<';
    out_ += name;
    out_ += '>';
  }
  void End(std::string_view name) {
    out_ += "</";
    out_ += name;
    out_ += ">\n";
  }
  void Text(int depth, std::string_view name, std::string_view text) {
    Begin(depth, name);
    Escaped(text);
    End(name);
  }
  void Int(int depth, std::string_view name, int32_t value) {
    // The longest value, -2147483648, takes 11 characters. The length comes from the end pointer,
    // so no terminating zero is needed.
    char buf[16];
    const auto r = ToChars(buf, buf + sizeof buf, value);
    Text(depth, name, std::string_view(buf, size_t(r.ptr - buf)));
  }
  // A value that is not finite is not written: the reader refuses it, so a
  // file holding one would lose the whole game at the next start. The first
  // such value is named in `nonFinite` and the caller throws the text away.
  void Float(int depth, std::string_view name, float value) {
    if (!std::isfinite(value)) {
      if (nonFinite.empty()) nonFinite = std::string(name) + " = " + std::to_string(value);
      return;
    }
    char buf[32];
    const auto r = ToChars(buf, buf + sizeof buf, value);
    Text(depth, name, std::string_view(buf, size_t(r.ptr - buf)));
  }
  void Bool(int depth, std::string_view name, bool value) {
    Text(depth, name, value ? "true" : "false");
  }

  std::string nonFinite;  // the first value that was not finite, "" while none

 private:
  // A carriage return becomes a character reference because an XML parser turns a literal one into
  // a line feed. Quotes need no escape in element text, and the bytes of a multi-byte UTF-8
  // character are all above 127, so none is mistaken for a special character.
  void Escaped(std::string_view text) {
    for (const char ch : text) {
      switch (ch) {
        case '&':
          out_ += "&amp;";
          break;
        case '<':
          out_ += "&lt;";
          break;
        case '>':
          out_ += "&gt;";
          break;
        case '\r':
          out_ += "&#xD;";
          break;
        default:
          out_ += ch;
      }
    }
  }

  std::string& out_;
};

// Returns false with an empty text and the error set when a position or rotation is not finite. An
// absent optional field gets no element at all, whereas a present but empty list gets a
// self-closing one, so the two stay distinct.
bool Serialize(const XmlPuzzlesSave& doc, std::string& out, std::string& error) {
  out.clear();
  error.clear();
  const size_t records = doc.puzzleSave ? doc.puzzleSave->size() : 0;
  out.reserve(kHead.size() + 128 + records * 640);
  out += kHead;
  Writer w(out);
  const char* complName = ComplexityName(doc.compl_);
  if (complName) {
    w.Text(1, "compl", complName);
  } else {
    // Not one of the named values: the number, which a reader refuses.
    w.Int(1, "compl", int32_t(doc.compl_));
  }
  w.Int(1, "level", doc.level);
  if (doc.picture) w.Text(1, "picture", *doc.picture);
  if (doc.columns) w.Int(1, "columns", *doc.columns);
  if (doc.rows) w.Int(1, "rows", *doc.rows);
  if (doc.puzzleSave) {
    if (doc.puzzleSave->empty()) {
      out += "  <puzzleSave />\n";
    } else {
      w.Open(1, "puzzleSave");
      for (const PuzzleSave& r : *doc.puzzleSave) {
        // Stops after the first bad record. Going on would overwrite the error with the name of
        // each later piece, since nonFinite stays set.
        if (!w.nonFinite.empty()) break;
        w.Open(2, "PuzzleSave");
        w.Text(3, "NameObj", r.NameObj);
        w.Int(3, "i", r.i);
        w.Open(3, "pos");
        w.Float(4, "x", r.pos.x);
        w.Float(4, "y", r.pos.y);
        w.Float(4, "z", r.pos.z);
        w.Close(3, "pos");
        w.Open(3, "rot");
        w.Float(4, "x", r.rot.x);
        w.Float(4, "y", r.rot.y);
        w.Float(4, "z", r.rot.z);
        w.Float(4, "w", r.rot.w);
        w.Close(3, "rot");
        w.Bool(3, "HasPzTop", r.HasPzTop);
        w.Bool(3, "HasPzBottom", r.HasPzBottom);
        w.Bool(3, "HasPzLeft", r.HasPzLeft);
        w.Bool(3, "HasPzRight", r.HasPzRight);
        w.Int(3, "SortLayer", r.SortLayer);
        w.Close(2, "PuzzleSave");
        if (!w.nonFinite.empty())
          error = "the piece \"" + r.NameObj + "\" has a position or rotation that is not a "
                  "finite number (" + w.nonFinite + ")";
      }
      w.Close(1, "puzzleSave");
    }
  }
  if (!error.empty() || !w.nonFinite.empty()) {
    if (error.empty()) error = "a value is not a finite number (" + w.nonFinite + ")";
    out.clear();
    return false;
  }
  out += "</XmlPuzzlesSave>";
  return true;
}

}  // namespace reference

using namespace boardtest;

void ExpectSameText(const XmlPuzzlesSave& doc, const std::string& what) {
  std::string fast, slow, fastError, slowError;
  const bool fastOk = SerializeXmlPuzzlesSave(doc, fast, fastError);
  const bool slowOk = reference::Serialize(doc, slow, slowError);
  EXPECT_EQ(fastOk, slowOk) << what;
  EXPECT_EQ(fastError, slowError) << what;
  ASSERT_EQ(fast.size(), slow.size()) << what;
  EXPECT_TRUE(fast == slow) << what << ": first difference at byte "
                            << std::mismatch(fast.begin(), fast.end(), slow.begin()).first -
                                   fast.begin();
  // The same text made in parts of a record, of a few and of all at once.
  for (const size_t records : {size_t(1), size_t(7), size_t(100000)}) {
    std::string text, error = "left from before";
    const auto part = SerializeXmlPuzzlesSaveInParts(doc, text);
    size_t calls = 1;
    while (!part(records, error)) ++calls;
    const size_t list = doc.puzzleSave ? doc.puzzleSave->size() : 0;
    if (slowOk) {
      EXPECT_EQ(calls, std::max<size_t>(1, (list + records - 1) / records)) << what;
    }
    EXPECT_EQ(error, slowError) << what << ", parts of " << records;
    EXPECT_TRUE(text == fast) << what << ", parts of " << records;
  }
}

// The file is the one the game leaves on losing focus. It is parsed and written again by the
// reference, so equality also needs the reader to give back values that print the same.
TEST(XmlPuzzlesSaveBytesTest, RealBoardsAreWrittenAsBefore) {
  for (const bool povorot : {false, true}) {
    BoardScene scene(TickOrder::Forward, 9);
    scene.settings->SetPovorot(povorot);
    scene.settings->SetComplexity(Complexity::heavy);
    scene.settings->SetLevel(7);
    scene.Build(12, 9, 600, 450, 10);
    // Joining every fifth piece to its successor sets some side flags and leaves others clear; the
    // bound keeps piece k + 1 on the board.
    for (size_t k = 0; k + 1 < scene.Count(); k += 5) {
      scene.Piece(k)->SetPzRight();
      scene.Piece(k + 1)->SetPzLeft();
    }
    scene.Piece(3)->transform().SetPosition({-0.1f, 123456.79f, 0});
    scene.engine.DeliverFocus(false);
    const std::string file = ReadPlainFile(scene.SavePath());
    XmlPuzzlesSave doc;
    std::string error;
    ASSERT_TRUE(DeserializeXmlPuzzlesSave(file, doc, error)) << error;
    ASSERT_EQ(doc.puzzleSave->size(), 108u);
    std::string slow, slowError;
    ASSERT_TRUE(reference::Serialize(doc, slow, slowError));
    EXPECT_TRUE(file == slow) << "the file differs from the earlier writer's text";
    ExpectSameText(doc, "real board");
    // The same board as a game of a chosen count of an own picture.
    doc.compl_ = Complexity::custom;
    doc.columns = 12;
    doc.rows = 9;
    // Holds all four characters that Escaped replaces.
    doc.picture = "own-3 & <copy> \r";
    ExpectSameText(doc, "custom");
  }
}

TEST(XmlPuzzlesSaveBytesTest, EveryBranchIsWrittenAsBefore) {
  RandomGenerator rng(3);
  // Random bits reach tiny, huge and negative floats alike. Infinities and NaNs become 0.5,
  // because a single one would make both writers drop the whole text; that case has its own check
  // at the end.
  auto anyFloat = [&] {
    uint32_t bits = rng.NextU32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return std::isfinite(v) ? v : 0.5f;
  };
  XmlPuzzlesSave doc;
  doc.compl_ = Complexity::normal;
  doc.level = -3;
  ExpectSameText(doc, "no list");
  doc.puzzleSave.emplace();
  ExpectSameText(doc, "empty list");
  for (int k = 0; k < 400; ++k) {
    PuzzleSave& r = doc.puzzleSave->emplace_back();
    r.NameObj = k % 7 == 0 ? "a&b<c>d\re\"'" + std::to_string(k) : "Puzzle(Clone)_" + std::to_string(k);
    r.i = k % 3 == 0 ? int32_t(rng.NextU32()) : k;
    r.pos = {anyFloat(), float(k) * 0.1f, k % 2 ? -0.0f : 0.0f};
    // 1e-45f rounds to the smallest positive float, and 3.4028235e38f is the largest finite one.
    // In the line above, odd k gives a negative zero, whose sign both writers must treat alike.
    r.rot = {anyFloat(), 1e-45f, 3.4028235e38f, float(k) / 7};
    r.HasPzTop = k % 2, r.HasPzBottom = k % 3, r.HasPzLeft = k % 5, r.HasPzRight = k % 7;
    r.SortLayer = int32_t(rng.NextU32());
  }
  ExpectSameText(doc, "every kind of value");
  doc.compl_ = Complexity(77);
  ExpectSameText(doc, "a difficulty without a name");
  // Has to come last, as both texts are empty from here on. The 200 good records before the bad
  // one make sure that text already written is thrown away, and the error must name
  // Puzzle(Clone)_200.
  doc.puzzleSave->at(200).rot.w = std::nanf("");
  ExpectSameText(doc, "a value that is not finite");
}

}  // namespace
}  // namespace snapfit
