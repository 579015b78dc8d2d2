#pragma once
// The preference store: text keys mapped to 32-bit integers, kept in memory
// and saved to one XML file in the layout of Android's shared preferences:
//
//   <?xml version='1.0' encoding='utf-8' standalone='yes' ?>
//   <map>
//       <int name="music" value="1" />
//   </map>
//
// Changes mark the store dirty; Flush() writes the file atomically, and only
// when something changed. The engine opens the global store on
// DataFolder::Path() + "/prefs.xml" at start and flushes it at most once a
// frame and at pause and quit.
//
// Reading a damaged file never stops the game. A file that is not well-formed
// XML, or whose root is not <map>, gives an empty store. In a well-formed file
// an <int> entry without a name, or with a value that is not a 32-bit decimal
// integer, is dropped and the valid entries are kept. Either way the error is
// logged, the file is kept aside as `path + ".damaged"`, and the store is
// marked dirty so the next Flush() writes a clean file. Entries of other
// kinds (<string>, <boolean>, <long>, ...) are not damage: they are skipped
// with an info message.
#include <map>
#include <string>

namespace snapfit {

class Prefs final {
 public:
  Prefs() = default;

  // The one store of the process, which the game reads and writes.
  static Prefs& Global();

  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int fallback = 0) const;
  // A key containing a NUL character cannot be stored in XML: it is refused
  // with an error message.
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  const std::map<std::string, int>& All() const { return values_; }
  // True when the store holds changes not yet written to its file.
  bool dirty() const { return dirty_; }

  // Binds the store to `filePath` and replaces its contents with the file's
  // (empty when the file does not exist yet). Unsaved changes are dropped.
  void Open(const std::string& filePath);
  // Writes the file when dirty. On failure the error is logged (once for
  // each different error), the store stays dirty and the next call retries.
  // True when the file holds the store's contents afterwards.
  bool Flush();
  const std::string& path() const { return path_; }

 private:
  std::map<std::string, int> values_;
  std::string path_;
  bool dirty_ = false;
  std::string lastFlushError_;  // Repeated failures are logged once.

  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
};

}  // namespace snapfit
