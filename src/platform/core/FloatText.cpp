#include "platform/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace snapfit {

char* WriteShortestFloat(char* out, float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::to_chars(out, out + kFloatTextMax, value).ptr;
#else
  return detail::WriteShortestFloatPortable(out, value);
#endif
}

namespace detail {
namespace {

// True when the decimal digits `d` (count n) times 10^e10, with d[0] the
// first significant digit, read back as `value`.
bool ReadsBack(const char* d, int n, int e10, float value, bool negative) {
  char text[48];
  int k = 0;
  if (negative) text[k++] = '-';
  text[k++] = d[0];
  if (n > 1) {
    text[k++] = '.';
    std::memcpy(text + k, d + 1, size_t(n - 1));
    k += n - 1;
  }
  k += std::snprintf(text + k, sizeof text - size_t(k), "e%d", e10);
  return std::strtof(text, nullptr) == value;
}

// Adds `delta` (+1 or -1) to the last of the n digits; false when the
// digits would gain or lose a place (the caller then tries no further).
bool Step(char* d, int n, int delta) {
  for (int i = n - 1; i >= 0; --i) {
    const int v = d[i] - '0' + delta;
    if (v >= 0 && v <= 9) {
      d[i] = char('0' + v);
      return d[0] != '0';
    }
    d[i] = delta > 0 ? '0' : '9';
  }
  return false;
}

}  // namespace

char* WriteShortestFloatPortable(char* out, float value) {
  const bool negative = std::signbit(value);
  if (value == 0) {
    if (negative) *out++ = '-';
    *out++ = '0';
    return out;
  }
  // The fewest significant digits that read back: the correctly rounded
  // n-digit text, or, next to a power of two where the gap below is half
  // the gap above, its neighbour one unit in the last place away.
  char digits[16];
  int n = 0, e10 = 0;
  for (n = 1; n <= 9; ++n) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", n - 1, double(value < 0 ? -value : value));
    // text: d[.ddd]e±XX
    int k = 0;
    for (const char* p = text; *p && *p != 'e'; ++p)
      if (*p != '.') digits[k++] = *p;
    e10 = std::atoi(std::strchr(text, 'e') + 1);
    if (ReadsBack(digits, n, e10, value, negative)) break;
    char up[16], down[16];
    std::memcpy(up, digits, size_t(n));
    std::memcpy(down, digits, size_t(n));
    if (Step(up, n, +1) && ReadsBack(up, n, e10, value, negative)) {
      std::memcpy(digits, up, size_t(n));
      break;
    }
    if (Step(down, n, -1) && ReadsBack(down, n, e10, value, negative)) {
      std::memcpy(digits, down, size_t(n));
      break;
    }
  }
  if (n > 9) n = 9;  // nine digits always read back; not reached
  while (n > 1 && digits[n - 1] == '0') --n;

  // Exponent notation: d[.ddd]e±XX, at least two exponent digits.
  char sci[32];
  int s = 0;
  sci[s++] = digits[0];
  if (n > 1) {
    sci[s++] = '.';
    std::memcpy(sci + s, digits + 1, size_t(n - 1));
    s += n - 1;
  }
  s += std::snprintf(sci + s, sizeof sci - size_t(s), "e%c%02d", e10 < 0 ? '-' : '+',
                     e10 < 0 ? -e10 : e10);

  // Plain notation.
  char fix[64];
  int f = 0;
  if (e10 >= n - 1) {
    // Zeros after the digits shorten nothing, so of the texts of this length
    // the one nearest the value is wanted: a float this large is a whole
    // number, written exactly.
    f = std::snprintf(fix, sizeof fix, "%.0f", std::fabs(double(value)));
  } else if (e10 >= 0) {
    std::memcpy(fix, digits, size_t(e10 + 1));
    f = e10 + 1;
    fix[f++] = '.';
    std::memcpy(fix + f, digits + e10 + 1, size_t(n - e10 - 1));
    f += n - e10 - 1;
  } else {
    fix[f++] = '0';
    fix[f++] = '.';
    for (int z = 0; z < -e10 - 1; ++z) fix[f++] = '0';
    std::memcpy(fix + f, digits, size_t(n));
    f += n;
  }

  if (negative) *out++ = '-';
  const bool plain = f <= s;
  std::memcpy(out, plain ? fix : sci, size_t(plain ? f : s));
  return out + (plain ? f : s);
}

}  // namespace detail
}  // namespace snapfit
