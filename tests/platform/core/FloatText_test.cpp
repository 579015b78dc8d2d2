// The shortest float text: the portable form agrees with the standard
// library's to_chars on every kind of float (the saved game's numbers are
// written by whichever the platform has, byte for byte alike).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/FloatText.h"

namespace snapfit {
namespace {

std::string Portable(float v) {
  char buf[kFloatTextMax];
  return std::string(buf, detail::WriteShortestFloatPortable(buf, v));
}

std::string Standard(float v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

float FromBits(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(FloatTextTest, PortableFormMatchesToCharsOnEveryKindOfFloat) {
  std::vector<float> values = {0.0f, -0.0f, 0.1f, -0.3f, 0.7071068f, 1.0f, 2.25f, 12.75f,
                               1e-5f, 1e-4f, 123456.0f, 1e7f, 16777216.0f, 1e20f, 3e38f,
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max()};
  // Every power of two and its neighbours: where the gap below a value is
  // half the gap above it.
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0f, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, std::numeric_limits<float>::infinity())});
  }
  // Powers of ten, where the plain and exponent forms trade places.
  for (int e = -45; e <= 38; ++e) {
    const float t = std::pow(10.0f, float(e));
    values.insert(values.end(), {t, std::nextafter(t, 0.0f), std::nextafter(t, std::numeric_limits<float>::infinity())});
  }
  // Halfway between the two nearest texts of the shortest length (a float
  // of two fraction bits near 2^21): the even last digit wins.
  for (const float t : {2097152.25f, 2097152.75f, 2097153.25f, 4194303.75f, 3000000.25f})
    values.push_back(t);
  // A spread over all finite bit patterns.
  for (uint64_t bits = 1; bits < 0x7F800000u; bits += 40961) values.push_back(FromBits(uint32_t(bits)));
  size_t checked = 0;
  for (const float v : values) {
    if (!std::isfinite(v)) continue;
    for (const float s : {v, -v}) {
      ASSERT_EQ(Portable(s), Standard(s)) << "bits " << std::hex << [&] {
        uint32_t b;
        std::memcpy(&b, &s, sizeof b);
        return b;
      }();
      ++checked;
    }
  }
  EXPECT_GT(checked, 100000u);
  char buf[kFloatTextMax];
  EXPECT_EQ(std::string(buf, WriteShortestFloat(buf, -0.70710677f)), "-0.70710677");
}

}  // namespace
}  // namespace snapfit
