#include "app/Dump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/core/DumpSections.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/services/Ads.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Prefs.h"

namespace snapfit {
namespace {

// Drops every namespace part outside template arguments:
// "snapfit::Outer::Inner<snapfit::X>" → "Inner<snapfit::X>".
std::string StripNamespace(const std::string& name) {
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

void AddObjects(const SceneObject& obj, nlohmann::json& out) {
  nlohmann::json components = nlohmann::json::array();
  for (const auto& c : obj.components()) components.push_back(ComponentClassName(*c));
  out.push_back({{"path", obj.path()},
                 {"active", obj.activeInHierarchy()},
                 {"components", std::move(components)}});
  for (const auto& child : obj.children()) AddObjects(*child, out);
}

}  // namespace

std::string ComponentClassName(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return StripNamespace(status == 0 && demangled ? demangled.get() : mangled);
}

nlohmann::json BuildDump(Engine& engine) {
  nlohmann::json dump = nlohmann::json::object();
  dump["scene"] = engine.activeSceneName();
  dump["time"] = engine.time();
  dump["frame"] = engine.frame();

  nlohmann::json prefs = nlohmann::json::object();
  for (const auto& [key, value] : Prefs::Global().All()) prefs[key] = value;
  dump["prefs"] = std::move(prefs);

  nlohmann::json objects = nlohmann::json::array();
  for (Scene* scene : engine.loadedScenes())
    for (const auto& root : scene->roots()) AddObjects(*root, objects);
  dump["objects"] = std::move(objects);

  dump["ads"] = {{"init", Ads::initCount()}, {"show", Ads::showCount()}};

  nlohmann::json log = nlohmann::json::array();
  for (const LogEntry& e : Log::Entries())
    log.push_back({{"level", e.level == LogLevel::Error ? "error" : "info"}, {"text", e.text}});
  dump["log"] = std::move(log);

  dump["screen"] = {{"width", Screen::width()}, {"height", Screen::height()}};
  if (Camera* cam = Camera::main()) {
    const Vec3 p = cam->transform().position();
    dump["camera"] = {{"size", cam->orthographicSize}, {"position", {p.x, p.y, p.z}}};
  } else {
    dump["camera"] = nullptr;
  }

  for (const auto& [name, section] : DumpSectionList())
    if (section) dump[name] = section();
  return dump;
}

bool WriteDump(Engine& engine, const std::string& path) {
  // Text that is not valid UTF-8 (a log line with a raw byte) is replaced, not fatal.
  const std::string text =
      BuildDump(engine).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  if (!WriteFileAtomic(path, text, &error)) {
    Log::Error("Dump - " + error + "; no dump written");
    return false;
  }
  return true;
}

}  // namespace snapfit
