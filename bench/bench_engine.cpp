// Cost of one engine frame with many live components and nothing to do.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

class Idle final : public snapfit::Component {
 public:
  // Frame tick: counts, so the call cannot be optimised away.
  void Update() override { ++ticks; }
  long ticks = 0;
};

void EngineStep(benchmark::State& state) {
  snapfit::Engine engine;
  for (int i = 0; i < state.range(0); ++i) engine.CreateObject("o")->AddComponent<Idle>();
  for (auto _ : state) engine.Step(1.0 / 60);
}
BENCHMARK(EngineStep)->Arg(1000)->Arg(10000);

}  // namespace
