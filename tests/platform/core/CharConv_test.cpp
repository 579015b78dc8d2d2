// Number text without the standard library's floating-point forms (the
// browser build's libc++): the portable forms read and write exactly what
// std::from_chars and std::to_chars do, so a saved game or an option reads
// the same on every platform.
#include "platform/core/CharConv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace snapfit {
namespace {

// What a reading gave: the error, how much was consumed and the value
// (left at a marker when the reading did not store one).
template <class T>
struct Reading {
  std::errc ec;
  long consumed;
  T value;
  bool operator==(const Reading& o) const {
    return ec == o.ec && consumed == o.consumed &&
           (value == o.value || (std::isnan(value) && std::isnan(o.value)));
  }
};

template <class T>
Reading<T> Portable(const std::string& text) {
  T value = T(-7.25);
  const auto r = detail::FromCharsPortable(text.data(), text.data() + text.size(), value);
  return {r.ec, long(r.ptr - text.data()), value};
}

template <class T>
Reading<T> Standard(const std::string& text) {
  T value = T(-7.25);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return {r.ec, long(r.ptr - text.data()), value};
}

template <class T>
std::string Show(const Reading<T>& r) {
  return "ec " + std::to_string(int(r.ec)) + ", consumed " + std::to_string(r.consumed) +
         ", value " + std::to_string(r.value);
}

// Texts the game reads (saved game, prefs, scripts, options) and texts that
// are damaged or spelled in a way from_chars refuses.
const std::vector<std::string> kTexts = {
    "0", "-0", "1.5", "-12.75", ".5", "5.", "1e3", "1E-3", "1e", "1e+", "3.4028235e+38",
    "1.17549435e-38", "1e-40", "1e-50", "1e40", "1e400", "-1e400", "1e-400", "inf", "-inf",
    "infinity", "nan", "-nan", "NaN", "1.5abc", "12 ", " 1", "+1", "-", "", ".", "e5", "abc",
    "0x1p3", "-0x10", "0.1000000000000000055511151231257827", "123456789012345678901234567890"};

TEST(CharConvTest, PortableReadingMatchesFromChars) {
  for (const std::string& text : kTexts) {
    EXPECT_EQ(Portable<float>(text), Standard<float>(text))
        << "float \"" << text << "\": portable " << Show(Portable<float>(text)) << ", standard "
        << Show(Standard<float>(text));
    EXPECT_EQ(Portable<double>(text), Standard<double>(text))
        << "double \"" << text << "\": portable " << Show(Portable<double>(text)) << ", standard "
        << Show(Standard<double>(text));
  }
}

std::string PortableText(float v) {
  char buf[32];
  const auto r = detail::ToCharsPortable(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

std::string StandardText(float v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// The shortest text itself is FloatText's (tested over every kind of float
// there); here: the values around it, where plain and exponent notation
// trade places, and what a short buffer gets.
TEST(CharConvTest, PortableWritingMatchesToChars) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const float v : {0.0f, -0.0f, 0.1f, 1e-4f, 1e-5f, 0.00012345f, 1e5f, 123456.0f, 1e16f,
                        -2.5f, 3.4028235e38f, inf, -inf}) {
    EXPECT_EQ(PortableText(v), StandardText(v)) << "value " << v;
  }
  EXPECT_EQ(PortableText(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_EQ(PortableText(-std::numeric_limits<float>::quiet_NaN()), "-nan");

  // Too little room: value_too_large with the end of the buffer, as
  // std::to_chars reports it; what fits exactly is written.
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  auto r = detail::ToCharsPortable(buf, buf + 5, 0.70710677f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + 5);
  r = detail::ToCharsPortable(buf, buf + 5, -2.75f);
  ASSERT_EQ(r.ec, std::errc());
  EXPECT_EQ(std::string(buf, r.ptr), "-2.75");
  EXPECT_EQ(buf[5], '#');
}

}  // namespace
}  // namespace snapfit
