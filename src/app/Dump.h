#pragma once
// The state dump: one JSON object that outside scripts and tests read.
// Keys written here:
//   "scene"   the active scene's name
//   "time"    game seconds; "frame": frames completed
//   "prefs"   every preference key and its value
//   "objects" [{"path", "active" (in the hierarchy), "components": [class names]}]
//             for every object of every loaded scene (the active scene first,
//             then the kept objects), parents before their children
//   "ads"     {"init", "show"}: calls made to the advertising service
//   "log"     [{"level": "info" | "error", "text"}]: every message so far
//   "screen"  {"width", "height"} in pixels
//   "camera"  {"size", "position": [x, y, z]} of the main camera, null without one
// then every section registered with RegisterDumpSection (DumpSections.h),
// under its own name. Keep these names: outside scripts read them.
#include <nlohmann/json.hpp>
#include <string>

namespace snapfit {

class Component;
class Engine;

nlohmann::json BuildDump(Engine& engine);
// Writes BuildDump(engine) to `path` atomically; a failure is logged.
bool WriteDump(Engine& engine, const std::string& path);

// The component's class name without its namespace ("Settings").
std::string ComponentClassName(const Component& component);

}  // namespace snapfit
