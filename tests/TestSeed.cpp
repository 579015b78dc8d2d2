// Every engine a test makes draws the same random numbers on every run, so a
// failure seen once can be seen again. Tests that want other layouts seed
// their engine themselves.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {

class FixedSeed final : public ::testing::Environment {
 public:
  // Before the first test.
  void SetUp() override { snapfit::Engine::SetDefaultSeed(20261222); }
};

const auto* const kFixedSeed = ::testing::AddGlobalTestEnvironment(new FixedSeed);

}  // namespace
