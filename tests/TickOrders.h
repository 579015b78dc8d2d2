#pragma once
// Runs a parameterised test once per engine tick order, named after the order.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"

namespace snapfit::test {

inline std::string OrderName(const ::testing::TestParamInfo<TickOrder>& info) {
  switch (info.param) {
    case TickOrder::Forward:
      return "Forward";
    case TickOrder::Reverse:
      return "Reverse";
    case TickOrder::Shuffle:
      return "Shuffle";
  }
  return "Unknown";
}

inline auto AllTickOrders() {
  return ::testing::Values(TickOrder::Forward, TickOrder::Reverse, TickOrder::Shuffle);
}

}  // namespace snapfit::test
