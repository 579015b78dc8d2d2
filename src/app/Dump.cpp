#include "app/Dump.h"

#include <string_view>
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

// The innermost name of an Itanium-mangled class name (what typeid gives on
// every build the game has): "7Settings" and "N7snapfit5inner5ProbeE" give
// "Settings" and "Probe"; template arguments are left out ("N7snapfit4ListIiEE"
// gives "List"). Read here rather than through abi::__cxa_demangle, whose
// general demangler would be 44 KB of the browser's code for this one use.
// Anything else is returned as it is.
std::string InnermostClassName(std::string_view mangled) {
  std::string_view rest = mangled;
  if (!rest.empty() && rest.front() == 'N') rest.remove_prefix(1);
  std::string_view last;
  while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
    size_t length = 0;
    while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
      length = length * 10 + size_t(rest.front() - '0');
      rest.remove_prefix(1);
    }
    if (length == 0 || length > rest.size()) return std::string(mangled);
    last = rest.substr(0, length);
    rest.remove_prefix(length);
  }
  return last.empty() ? std::string(mangled) : std::string(last);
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
  return InnermostClassName(typeid(component).name());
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
