#include "platform/core/CharConv.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace snapfit {

#if defined(__cpp_lib_to_chars)

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}

#else

namespace {

// from_chars' general format on strtod: the text is copied so strtod stops at
// `last`; what std::from_chars refuses (leading space, '+', "0x") is refused
// first. An out-of-range value leaves `value` as it was.
template <class T>
std::from_chars_result ParseFloating(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                     *p == 'I' || *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  std::string text(first, last);
  // "0x1p3" reads as 0 followed by other text, as std::from_chars reads it.
  if (p[0] == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X'))
    text.resize(size_t(p - first) + 1);
  errno = 0;
  char* end = nullptr;
  const T parsed = std::is_same_v<T, float> ? T(std::strtof(text.c_str(), &end))
                                            : T(std::strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

// The shortest "%.Ng" text that reads back to `value`.
template <class T>
std::to_chars_result FormatFloating(char* first, char* last, T value) {
  char buf[64];
  int n = 0;
  if (std::isnan(value)) {
    n = std::snprintf(buf, sizeof buf, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    n = std::snprintf(buf, sizeof buf, "%s", value < 0 ? "-inf" : "inf");
  } else {
    const int maxDigits = std::is_same_v<T, float> ? 9 : 17;
    for (int digits = 1; digits <= maxDigits; ++digits) {
      n = std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
      T back = 0;
      if (ParseFloating(buf, buf + n, back).ec == std::errc() && back == value) break;
    }
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buf, size_t(n));
  return {first + n, std::errc()};
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return ParseFloating(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return ParseFloating(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
  return FormatFloating(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
  return FormatFloating(first, last, value);
}

#endif

}  // namespace snapfit
