/*
 * Starting up only passes the requested size to Screen and returns true; polling reports no events
 * at all.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include "platform/gfx/Screen.h"

namespace snapfit {

bool HeadlessBackend::Init(const BackendOptions& options, std::string* /*error*/) {
  Screen::SetSize(options.width, options.height);
  return true;
}

BackendEvents HeadlessBackend::PollEvents(Engine& /*engine*/) { return {}; }

}  // namespace snapfit
