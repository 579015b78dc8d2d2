#pragma once
// The shortest decimal text of a 32-bit float that reads back as the same
// value, exactly as std::to_chars(first, last, value) writes it: the fewest
// significant digits that round-trip (the nearest such text), in plain
// notation ("0.1", "-12.75", "100000") or in exponent notation ("1e-05",
// "3.4028235e+38"), whichever is shorter, plain on a tie. Stored files
// (GAME.xml) depend on this form byte for byte.
//
// Where the standard library has no floating-point to_chars (emscripten's
// libc++ 13), a portable form gives the same text: the digits come from
// exact integer arithmetic (a float's value and the bounds of what reads
// back as it), so writing a saved game costs about a microsecond a number
// there too, not the dozen snprintf and strtof calls a search would take.
#include <cstddef>

namespace snapfit {

// Room enough for any float's text ("-1.17549435e-38" and the like).
inline constexpr std::size_t kFloatTextMax = 24;

// Writes the text of a finite `value` at `out` (kFloatTextMax bytes of room,
// no terminating NUL) and returns the end of what it wrote. Infinities and
// NaN are the caller's to spell.
char* WriteShortestFloat(char* out, float value);

namespace detail {
// The portable form, built on every platform so that it can be compared
// with the standard library's.
char* WriteShortestFloatPortable(char* out, float value);
}  // namespace detail

}  // namespace snapfit
