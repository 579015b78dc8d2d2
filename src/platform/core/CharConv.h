#pragma once
// std::from_chars / std::to_chars for every number type the game reads and
// writes. Where the standard library has the floating-point forms (libstdc++,
// newer libc++) these are the standard ones; where it does not (the libc++ of
// the browser build's toolchain deletes them) the floating-point forms are
// built here on strtod/snprintf with the same results for the texts the game
// stores: the shortest text that reads back to the same value, and the same
// rules on what is accepted (no leading space or '+', no hexadecimal).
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
std::to_chars_result ToChars(char* first, char* last, double value);

}  // namespace snapfit
