#pragma once
// std::from_chars / std::to_chars for every number type the game reads and
// writes. Where the standard library has the floating-point forms (libstdc++,
// newer libc++) these are the standard ones; where it does not (the libc++ of
// the browser build's toolchain deletes them) portable forms give the same
// results: reading on strtof/strtod with from_chars' rules on what is
// accepted (no leading space or '+', no hexadecimal), writing a float as
// FloatText's shortest text, the one the saved game is written with.
#include <charconv>
#include <type_traits>

namespace snapfit {

template <class T>
  requires std::is_integral_v<T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  return std::from_chars(first, last, value);
}
template <class T>
  requires std::is_integral_v<T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  return std::to_chars(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::to_chars_result ToChars(char* first, char* last, float value);

namespace detail {
// The portable forms, built on every platform so that they can be compared
// with the standard library's.
std::from_chars_result FromCharsPortable(const char* first, const char* last, float& value);
std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value);
std::to_chars_result ToCharsPortable(char* first, char* last, float value);
}  // namespace detail

}  // namespace snapfit
