#pragma once
// What a frame draws. The frame loop (app/FrameDrawer) starts each frame with
// the main camera's view (or a plain view of the screen when there is no
// camera), asks every registered collector to add its items, then hands the
// lists to the backend's renderer:
//   - `world`: sprite renderers in world space; the renderer sorts them by
//     layer, order, then key, so collectors may add in any order;
//   - `screen`: screen-space quads (UI), drawn after the world in list order,
//     so collectors that run later draw on top;
//   - `view`: a collector may adjust it (size, position, background).
// Collectors run in the order their names were first registered. The app
// registers "sprites" (the sprite renderers' kept list, see
// RegisterKeptDrawList); the UI registers its canvases (for instance as
// "ui") when it starts.
//
// Register from code that runs (start-up, a scene set-up, a component's
// Awake), not from a static initialiser in a library file: the linker drops
// library objects nothing refers to. Main thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/OrthoCamera.h"
#include "platform/gfx/Renderer.h"

namespace snapfit {

using DrawCollector = std::function<void(CameraView& view, std::vector<DrawItem>& world,
                                         std::vector<ScreenItem>& screen)>;

// The registered collectors, in the order their names were first registered.
inline std::vector<std::pair<std::string, DrawCollector>>& DrawCollectorList() {
  static std::vector<std::pair<std::string, DrawCollector>> collectors;
  return collectors;
}

// Adds the collector `name`, or replaces the one of that name (keeping its place).
inline void RegisterDrawCollector(const std::string& name, DrawCollector collector) {
  for (auto& [key, fn] : DrawCollectorList()) {
    if (key == name) {
      fn = std::move(collector);
      return;
    }
  }
  DrawCollectorList().emplace_back(name, std::move(collector));
}

inline void UnregisterDrawCollector(const std::string& name) {
  std::erase_if(DrawCollectorList(), [&](const auto& entry) { return entry.first == name; });
}

// Runs every collector once, in order.
inline void CollectDrawLists(CameraView& view, std::vector<DrawItem>& world,
                             std::vector<ScreenItem>& screen) {
  for (auto& [name, fn] : DrawCollectorList())
    if (fn) fn(view, world, screen);
}

// A kept list (KeptDrawList) brought up to date for the frame.
using KeptDrawListSource = const KeptDrawList& (*)();

// The collectors whose items are a kept list, by name.
inline std::vector<std::pair<std::string, KeptDrawListSource>>& KeptDrawListSources() {
  static std::vector<std::pair<std::string, KeptDrawListSource>> sources;
  return sources;
}

// Registers the collector `name` that adds the items of a kept list, copied
// by CollectDrawLists, handed over by reference by CollectFrameWorld.
inline void RegisterKeptDrawList(const std::string& name, KeptDrawListSource source) {
  RegisterDrawCollector(name, [source](CameraView&, std::vector<DrawItem>& world,
                                       std::vector<ScreenItem>&) { source().AppendDrawn(world); });
  for (auto& [key, fn] : KeptDrawListSources()) {
    if (key == name) {
      fn = source;
      return;
    }
  }
  KeptDrawListSources().emplace_back(name, source);
}

// Runs every collector once, in order, as CollectDrawLists does, but the
// first kept list is not copied: `world` names it and its place among the
// other collectors' items, which go to `items`.
inline void CollectFrameWorld(CameraView& view, FrameWorld& world, std::vector<DrawItem>& items,
                              std::vector<ScreenItem>& screen) {
  world = FrameWorld{&items, nullptr, 0};
  for (auto& [name, fn] : DrawCollectorList()) {
    KeptDrawListSource source = nullptr;
    if (!world.kept)
      for (const auto& [key, s] : KeptDrawListSources())
        if (key == name) source = s;
    if (source) {
      world.kept = &source();
      world.keptAt = items.size();
    } else if (fn) {
      fn(view, items, screen);
    }
  }
}

}  // namespace snapfit
