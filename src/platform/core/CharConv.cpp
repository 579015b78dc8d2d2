#include "platform/core/CharConv.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/FloatText.h"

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

#else

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return detail::FromCharsPortable(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return detail::FromCharsPortable(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
  return detail::ToCharsPortable(first, last, value);
}

#endif

namespace detail {
namespace {

// from_chars' general format on strtod: the text is copied so strtod stops at
// `last`; what std::from_chars refuses (leading space, '+', "0x") is refused
// first. A value out of range leaves `value` as it was.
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
  // strtod reports ERANGE for a subnormal result too; from_chars keeps it
  // and refuses only what overflows or underflows to zero.
  if (errno == ERANGE && (parsed == 0 || std::isinf(parsed)))
    return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

}  // namespace

std::from_chars_result FromCharsPortable(const char* first, const char* last, float& value) {
  return ParseFloating(first, last, value);
}
std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value) {
  return ParseFloating(first, last, value);
}

// FloatText writes finite values; infinities and NaN are spelled here as
// std::to_chars spells them.
std::to_chars_result ToCharsPortable(char* first, char* last, float value) {
  char buf[kFloatTextMax];
  const char* end = buf;
  if (std::isnan(value)) {
    const char* text = std::signbit(value) ? "-nan" : "nan";
    std::memcpy(buf, text, std::strlen(text));
    end = buf + std::strlen(text);
  } else if (std::isinf(value)) {
    const char* text = value < 0 ? "-inf" : "inf";
    std::memcpy(buf, text, std::strlen(text));
    end = buf + std::strlen(text);
  } else {
    end = WriteShortestFloatPortable(buf, value);
  }
  const auto n = end - buf;
  if (n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buf, size_t(n));
  return {first + n, std::errc()};
}

}  // namespace detail
}  // namespace snapfit
