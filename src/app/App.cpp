#include "app/App.h"

#include "platform/core/Engine.h"

namespace snapfit {

int RunApp(int, char**) {
  Engine engine;
  for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60);
  engine.Shutdown();
  return 0;
}

}  // namespace snapfit
