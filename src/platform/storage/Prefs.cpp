/*
 * Turns an XML file into a map of integers and back, with values_ as the only copy in between.
 * Open resets the state, reads the bytes and has ParseFile put the good entries straight into
 * values_, then uses its report to decide what becomes of the file. The setters raise dirty_ just
 * when the contents really change, and Flush rebuilds the whole file from values_ and lowers the
 * flag only once the write has worked. Open must come before changes, which it would discard, and
 * before Flush, which has no path without it. Nothing here locks, so a store must not be used from
 * two threads at once.
 */
#include "platform/storage/Prefs.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <pugixml.hpp>
#include <system_error>
#include <vector>

#include "platform/core/CharConv.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveHealth.h"

namespace snapfit {
namespace {

// The declaration exactly as Android writes it (pugixml would use double
// quotes and no space before "?>").
constexpr std::string_view kDeclaration =
    "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n";

// The most prefs.xml may hold: some hundred thousand entries.
constexpr size_t kFileCap = size_t(16) << 20;

// pugixml hands the document over in pieces, so each call must append; text already present, such
// as the declaration, stays in front.
struct StringWriter final : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

// Parses a whole decimal 32-bit integer: no spaces, no '+', no fraction.
bool ParseInt(std::string_view text, int& out, bool& outOfRange) {
  outOfRange = false;
  int32_t value = 0;
  auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
  // This test comes before the range test, so text with anything after the digits counts as
  // malformed whatever its size: "12x" and "1.5" stop here.
  if (end != text.data() + text.size() || text.empty()) return false;
  // A number that is all digits but too large, such as 3000000000, is told apart only for the
  // wording of the error; `out` stays untouched in both cases.
  if (ec == std::errc::result_out_of_range) {
    outOfRange = true;
    return false;
  }
  if (ec != std::errc()) return false;
  out = value;
  return true;
}

// What went wrong while reading a file, for the one error message.
struct ReadReport {
  std::vector<std::string> problems;
  // No entry could be taken from the file. It affects the wording of the message only; any problem
  // at all gets the file set aside.
  bool wholeFileLost = false;
};

// Fills `values` from the file's bytes and reports every damaged part.
ReadReport ParseFile(const std::string& bytes, std::map<std::string, int>& values) {
  ReadReport report;
  pugi::xml_document doc;
  pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    // A partly parsed tree cannot be trusted: a truncated value would read as
    // a different number.
    report.problems.push_back(std::string("not well-formed XML: ") + parsed.description() +
                              " at byte " + std::to_string(parsed.offset));
    report.wholeFileLost = true;
    return report;
  }
  pugi::xml_node root;
  int roots = 0;
  // Elements are counted by hand because a document node can have several children; only the first
  // is kept, and a count other than one rejects the file.
  for (pugi::xml_node node : doc.children()) {
    if (node.type() != pugi::node_element) continue;
    if (++roots == 1) root = node;
  }
  if (roots != 1 || std::string_view(root.name()) != "map") {
    report.problems.push_back(roots == 0  ? std::string("no root element")
                              : roots > 1 ? std::string("more than one root element")
                                          : "the root element is <" + std::string(root.name()) +
                                                "> instead of <map>");
    report.wholeFileLost = true;
    return report;
  }
  for (pugi::xml_node entry : root.children()) {
    if (entry.type() != pugi::node_element) continue;
    const std::string kind = entry.name();
    pugi::xml_attribute name = entry.attribute("name");
    // Tested before the name and the value, so a nameless <string> is no damage. Flush writes
    // values_ alone, so skipped entries are not in the next file it writes.
    if (kind != "int") {
      Log::Info("Prefs: skipped the <" + kind + "> entry \"" + name.value() +
                "\": the store keeps only <int> entries");
      continue;
    }
    // Tests whether the attribute exists, not whether it has text: name="" is accepted as the
    // empty key.
    if (!name) {
      report.problems.push_back("an <int> entry has no name");
      continue;
    }
    const std::string key = name.value();
    pugi::xml_attribute valueAttr = entry.attribute("value");
    if (!valueAttr) {
      report.problems.push_back("the entry \"" + key + "\" has no value");
      continue;
    }
    int value = 0;
    bool outOfRange = false;
    if (!ParseInt(valueAttr.value(), value, outOfRange)) {
      report.problems.push_back(
          "the entry \"" + key + "\" has the value \"" + valueAttr.value() +
          (outOfRange ? "\", outside the 32-bit range" : "\", which is not a whole number"));
      continue;
    }
    // A duplicate is not damage, so it does not get the file set aside. If the later duplicate has
    // a bad value, the loop has already moved on and the earlier value stands.
    if (values.count(key)) {
      Log::Info("Prefs: the key \"" + key + "\" appears twice; the last value is used");
    }
    values[key] = value;
  }
  return report;
}

// Keeps the log line short for a badly damaged file: with 7 problems the first 5 are written out,
// followed by "; and 2 more".
std::string JoinProblems(const std::vector<std::string>& problems) {
  constexpr size_t kShown = 5;
  std::string text;
  for (size_t i = 0; i < problems.size() && i < kShown; ++i) {
    if (i) text += "; ";
    text += problems[i];
  }
  if (problems.size() > kShown) {
    text += "; and " + std::to_string(problems.size() - kShown) + " more";
  }
  return text;
}

// Shows a NUL as the two characters \0, so that the logged key is not cut short at it.
std::string Printable(const std::string& key) {
  std::string text;
  for (char c : key) text += c == '\0' ? std::string("\\0") : std::string(1, c);
  return text;
}

}  // namespace

Prefs& Prefs::Global() {
  static Prefs store;
  return store;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int Prefs::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
  // Flush passes keys as C strings, which end at the first NUL: "a\0b" would be saved as "a" and
  // could clash with a real key "a".
  if (key.find('\0') != std::string::npos) {
    Log::Error("Prefs: the key \"" + Printable(key) +
               "\" contains a NUL character, which the file cannot hold; the value is not kept");
    return;
  }
  // try_emplace leaves an existing value alone, which allows the comparison below. Setting a
  // missing key to 0 still marks the store dirty, because HasKey changes its answer.
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted && it->second == value) return;
  it->second = value;
  dirty_ = true;
}

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

void Prefs::Open(const std::string& filePath) {
  values_.clear();
  dirty_ = false;
  path_ = filePath;
  lastFlushError_.clear();

  std::error_code ec;
  // Only a file known to be absent counts as a first start. If the lookup itself fails, the code
  // goes on to ReadFile, so that the trouble is reported and not mistaken for an empty store.
  if (!std::filesystem::exists(filePath, ec) && !ec) {
    Log::Info("Prefs: no preferences file " + filePath + " yet; starting with no preferences");
    return;
  }
  std::string bytes;
  std::string readError;
  ReadReport report;
  if (ReadFile(filePath, bytes, &readError, kFileCap)) {
    report = ParseFile(bytes, values_);
  } else {
    report.problems.push_back(readError);
    report.wholeFileLost = true;
  }
  if (report.problems.empty()) return;

  // Keep the damaged file so that nothing the player had is lost for good,
  // and write a clean file at the next flush.
  const std::string aside = filePath + ".damaged";
  // Sets or clears ec, so from here on ec speaks of the rename alone and not of the earlier
  // lookup.
  std::filesystem::rename(filePath, aside, ec);
  std::string message = "Prefs: the preferences file " + filePath +
                        " is damaged: " + JoinProblems(report.problems) + ". ";
  // A readable file whose entries were all dropped gets the same wording as a lost one, since
  // values_ is empty either way.
  message += report.wholeFileLost || values_.empty()
                 ? "Starting with no preferences"
                 : "Keeping its " + std::to_string(values_.size()) +
                       (values_.size() == 1 ? " valid entry" : " valid entries");
  message += ec ? "; the damaged file could not be kept aside: " + ec.message()
                : "; the damaged file is kept as " + aside;
  Log::Error(message);
  dirty_ = true;
}

bool Prefs::Flush() {
  // A store without changes succeeds even when no file was ever opened; the missing path matters
  // only once there is something to save.
  if (!dirty_) return true;
  std::string error;
  bool saved = false;
  if (path_.empty()) {
    error = "no preferences file is open";
  } else {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("map");
    // The map iterates in key order, so equal contents give the same bytes whatever the order of
    // the SetInt calls.
    for (const auto& [key, value] : values_) {
      pugi::xml_node entry = root.append_child("int");
      entry.append_attribute("name").set_value(key.c_str());
      entry.append_attribute("value").set_value(value);
    }
    StringWriter writer;
    // Must be set before doc.save, which appends behind it; format_no_declaration keeps pugixml
    // from adding a second declaration.
    writer.text = kDeclaration;
    doc.save(writer, "    ", pugi::format_indent | pugi::format_no_declaration,
             pugi::encoding_utf8);
    saved = WriteFileAtomic(path_, writer.text, &error);
    // The game's own store tells the screens while it cannot be written.
    if (this == &Global()) {
      // Reported at every attempt, including repeats of an error that the log below leaves out.
      if (saved)
        SaveHealth::Global().Worked(SaveHealth::Store::Prefs);
      else
        SaveHealth::Global().Failed(SaveHealth::Store::Prefs, error);
    }
  }
  if (!saved) {
    // A retry each frame would otherwise fill the log. Success and Open clear the remembered text,
    // so the same error is logged again if it returns later.
    if (error != lastFlushError_) {
      Log::Error("Prefs: cannot save the preferences: " + error +
                 "; the changes stay in memory and saving is retried");
      lastFlushError_ = error;
    }
    return false;
  }
  // Reached only after a successful write; a failed one returns above with dirty_ still set, which
  // is what makes the next call retry.
  dirty_ = false;
  lastFlushError_.clear();
  return true;
}

}  // namespace snapfit
