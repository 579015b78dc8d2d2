#pragma once
// Named sections of the state dump (`--dump FILE.json`, the script's `T dump`).
// The dump itself (app/Dump) writes the engine's own keys ("scene", "time",
// "frame", "prefs", "objects", "ads", "log", "screen", "camera"); every layer
// above adds its own keys here ("board", "pieces", "renderers", "ui") without
// touching the app. A section's function runs when a dump is written and
// returns the JSON value of its key; it finds its objects itself (for
// instance with FindObjectOfType) and returns null when there are none.
//
// Register from code that runs at start-up or when the objects appear (a
// scene set-up, a component's Awake), not from a static initialiser in a
// library file: the linker drops library objects nothing refers to.
// Main thread only.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace snapfit {

using DumpSection = std::function<nlohmann::json()>;

// The registered sections, in the order their names were first registered.
inline std::vector<std::pair<std::string, DumpSection>>& DumpSectionList() {
  static std::vector<std::pair<std::string, DumpSection>> sections;
  return sections;
}

// Adds the section `name`, or replaces the one of that name (keeping its
// place). A section named like one of the engine's keys replaces that key.
inline void RegisterDumpSection(const std::string& name, DumpSection section) {
  for (auto& [key, fn] : DumpSectionList()) {
    if (key == name) {
      fn = std::move(section);
      return;
    }
  }
  DumpSectionList().emplace_back(name, std::move(section));
}

inline void UnregisterDumpSection(const std::string& name) {
  std::erase_if(DumpSectionList(), [&](const auto& entry) { return entry.first == name; });
}

}  // namespace snapfit
