#include "platform/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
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

// An unsigned integer of 224 bits, as much as the exact digit generation of
// a float needs (its largest value is about 2^180: the smallest subnormal
// scaled by 10^46).
class Big final {
 public:
  explicit Big(uint64_t x = 0) {
    w_[0] = uint32_t(x);
    w_[1] = uint32_t(x >> 32);
  }
  void ShiftLeft(int bits) {
    const int limbs = bits / 32, rest = bits % 32;
    for (int i = kLimbs - 1; i >= 0; --i) {
      const int from = i - limbs;
      uint32_t v = from >= 0 ? w_[from] << rest : 0;
      if (rest && from >= 1) v |= w_[from - 1] >> (32 - rest);
      w_[i] = v;
    }
  }
  void Multiply(uint32_t f) {
    uint64_t carry = 0;
    for (uint32_t& limb : w_) {
      const uint64_t t = uint64_t(limb) * f + carry;
      limb = uint32_t(t);
      carry = t >> 32;
    }
  }
  void Add(const Big& o) {
    uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const uint64_t t = uint64_t(w_[i]) + o.w_[i] + carry;
      w_[i] = uint32_t(t);
      carry = t >> 32;
    }
  }
  void Subtract(const Big& o) {  // *this >= o
    int64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const int64_t t = int64_t(w_[i]) - int64_t(o.w_[i]) - borrow;
      w_[i] = uint32_t(t);
      borrow = t < 0 ? 1 : 0;
    }
  }
  friend int Compare(const Big& a, const Big& b) {
    for (int i = kLimbs - 1; i >= 0; --i)
      if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
    return 0;
  }
  friend Big operator+(Big a, const Big& b) {
    a.Add(b);
    return a;
  }

 private:
  static constexpr int kLimbs = 7;
  uint32_t w_[kLimbs] = {};
};

// The shortest significant digits of a finite, non-zero |value| that read
// back as it (round to nearest, ties to even), the nearest to it of those of
// that length (ties to an even last digit): digits[0..n) and the power of
// ten of the first, exact in integers (Steele and White's free-format
// digits with exact bounds). Returns n.
int ShortestDigits(float value, char* digits, int* e10) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = int((bits >> 23) & 0xFF);
  const uint32_t fraction = bits & 0x7FFFFF;
  // value = m * 2^e exactly.
  const uint64_t m = biased ? fraction | 0x800000u : fraction;
  const int e = biased ? biased - 150 : -149;
  // Reals within half the gap to each neighbour read back as the value; at
  // a power of two the gap below is half the gap above. Ties go to the even
  // mantissa: its bounds belong to it.
  const bool uneven = fraction == 0 && biased > 1;
  const bool inclusive = (m & 1) == 0;
  // value = r / s, the upper margin mPlus / s, the lower mMinus / s.
  Big r(m), s(1), mPlus(1), mMinus(1);
  if (e >= 0) {
    r.ShiftLeft(e + (uneven ? 2 : 1));
    s = Big(uneven ? 4 : 2);
    mPlus.ShiftLeft(e + (uneven ? 1 : 0));
    mMinus.ShiftLeft(e);
  } else {
    r.ShiftLeft(uneven ? 2 : 1);
    s.ShiftLeft(-e + (uneven ? 2 : 1));
    if (uneven) mPlus = Big(2);
  }
  // Scale by 10^-k so that r / s lies in [0.1, 1): k from the logarithm,
  // then corrected exactly.
  int k = int(std::floor(std::log10(std::fabs(double(value))))) + 1;
  auto scaleUp = [&](int times) {  // r, mPlus, mMinus * 10^times
    for (int i = 0; i < times; ++i) {
      r.Multiply(10);
      mPlus.Multiply(10);
      mMinus.Multiply(10);
    }
  };
  if (k >= 0) {
    for (int i = 0; i < k; ++i) s.Multiply(10);
  } else {
    scaleUp(-k);
  }
  for (;;) {
    Big r10 = r;
    r10.Multiply(10);
    if (Compare(r10, s) >= 0) break;
    scaleUp(1);
    --k;
  }
  while (Compare(r, s) >= 0) {
    s.Multiply(10);
    ++k;
  }
  // Rounding up may reach the next power of ten: then the digits start there.
  {
    const int c = Compare(r + mPlus, s);
    if (inclusive ? c >= 0 : c > 0) {
      s.Multiply(10);
      ++k;
    }
  }
  int n = 0;
  for (;;) {
    r.Multiply(10);
    mPlus.Multiply(10);
    mMinus.Multiply(10);
    int digit = 0;
    while (Compare(r, s) >= 0) {
      r.Subtract(s);
      ++digit;
    }
    const int lo = Compare(r, mMinus), hi = Compare(r + mPlus, s);
    const bool low = inclusive ? lo <= 0 : lo < 0;
    const bool high = inclusive ? hi >= 0 : hi > 0;
    if (low || high || n == 16) {
      if (high && !low) {
        ++digit;
      } else if (high && low) {
        // Both ends read back: the nearer, on a tie the even digit.
        Big twice = r;
        twice.Multiply(2);
        const int c = Compare(twice, s);
        if (c > 0 || (c == 0 && digit % 2 == 1)) ++digit;
      }
      digits[n++] = char('0' + digit);
      break;
    }
    digits[n++] = char('0' + digit);
  }
  *e10 = k - 1;
  return n;
}

}  // namespace

char* WriteShortestFloatPortable(char* out, float value) {
  const bool negative = std::signbit(value);
  if (value == 0) {
    if (negative) *out++ = '-';
    *out++ = '0';
    return out;
  }
  char digits[24];
  int e10 = 0;
  int n = ShortestDigits(value, digits, &e10);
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
  sci[s++] = 'e';
  sci[s++] = e10 < 0 ? '-' : '+';
  const int magnitude = e10 < 0 ? -e10 : e10;
  if (magnitude >= 100) sci[s++] = char('0' + magnitude / 100);
  sci[s++] = char('0' + magnitude / 10 % 10);
  sci[s++] = char('0' + magnitude % 10);

  // Plain notation.
  char fix[64];
  int f = 0;
  if (e10 >= n - 1 && std::fabs(value) < 16777216.0f) {
    // A whole number below 2^24 is its digits and zeros, exactly.
    std::memcpy(fix, digits, size_t(n));
    f = n;
    while (f <= e10) fix[f++] = '0';
  } else if (e10 >= n - 1) {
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
