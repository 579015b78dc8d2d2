/*
 * Packs a puzzle into 11 bytes for a bundled picture or 17 for an own one, the last two a hash
 * check, writes them as base 32 text and reads such text back. Encode fills the bytes in a fixed
 * order and hands them to ToText; Decode undoes this, testing characters, version, length, padding
 * and check, then grid and style. Both spell out the byte positions, so they must change together.
 * Decode sets its output only after the last test.
 */
#include "settings/PuzzleCode.h"

#include <cctype>
#include <vector>

#include "board/CutStyle.h"

namespace snapfit {
namespace {

// A character's index is its five-bit value, so the order is part of the format. I, L, O and U are
// left out; DigitOf still reads the first three as look-alikes and rejects U.
constexpr char kDigits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr size_t kCheckBytes = 2;
// Bytes before the picture: flags, columns, rows, seed.
constexpr size_t kHeadBytes = 7;
// 7 + 2 + 2 = 11 bytes, written as 18 characters; an own picture's 7 + 8 + 2 = 17 bytes take 28.
constexpr size_t kBundledBytes = kHeadBytes + 2 + kCheckBytes;
constexpr size_t kOwnBytes = kHeadBytes + 8 + kCheckBytes;

uint32_t Fnv1a(const uint8_t* data, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// The value of a code character, -1 for one no code uses.
int DigitOf(char c) {
  // toupper is undefined for a negative char, so the byte is made unsigned first.
  const char u = char(std::toupper(static_cast<unsigned char>(c)));
  if (u == 'O') return 0;
  if (u == 'I' || u == 'L') return 1;
  for (int i = 0; i < 32; ++i)
    if (kDigits[i] == u) return i;
  return -1;
}

int HexOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The characters of `bytes`, five bits each from the first byte's top bit;
// the last character padded with zero bits.
std::string ToText(const std::vector<uint8_t>& bytes) {
  std::string digits;
  uint32_t buffer = 0;
  int bits = 0;
  for (const uint8_t b : bytes) {
    // Old bits fall off the top unused: at most the low 12 still matter, so 32 are enough.
    buffer = (buffer << 8) | b;
    bits += 8;
    while (bits >= 5) {
      digits += kDigits[(buffer >> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  // 11 bytes are 88 bits: 17 characters take 85, and the 3 left go into an 18th above two zero
  // bits.
  if (bits > 0) digits += kDigits[(buffer << (5 - bits)) & 31];
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && i % 4 == 0) out += '-';
    out += digits[i];
  }
  return out;
}

// The number of characters `n` bytes take.
size_t CharsFor(size_t n) { return (n * 8 + 4) / 5; }

}  // namespace

uint16_t PuzzleCode::BundledIdOf(std::string_view stem) {
  const uint32_t h = Fnv1a(reinterpret_cast<const uint8_t*>(stem.data()), stem.size());
  // Folds both halves of the hash into 16 bits. A change here would stop codes already given out
  // from matching their bundled pictures.
  return uint16_t(h ^ (h >> 16));
}

std::string PuzzleCode::Encode(const Puzzle& p) {
  if (p.columns < 1 || p.columns > kMaxSide || p.rows < 1 || p.rows > kMaxSide || p.style < 0 ||
      p.style > 3)
    return {};
  std::vector<uint8_t> bytes;
  bytes.push_back(uint8_t(kVersion << 4 | (p.own ? 8 : 0) | (p.rotation ? 4 : 0) | p.style));
  bytes.push_back(uint8_t(p.columns));
  bytes.push_back(uint8_t(p.rows));
  // Low byte first whatever the machine's byte order; Decode puts byte i back at bit 8 * i.
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(p.seed >> (8 * i)));
  if (p.own) {
    if (p.ownId.size() != 16) return {};
    for (size_t i = 0; i < 16; i += 2) {
      const int hi = HexOf(p.ownId[i]), lo = HexOf(p.ownId[i + 1]);
      if (hi < 0 || lo < 0) return {};
      bytes.push_back(uint8_t(hi << 4 | lo));
    }
  } else {
    bytes.push_back(uint8_t(p.bundled >> 8));
    bytes.push_back(uint8_t(p.bundled));
  }
  const uint32_t check = Fnv1a(bytes.data(), bytes.size());
  bytes.push_back(uint8_t(check >> 8));
  bytes.push_back(uint8_t(check));
  return ToText(bytes);
}

bool PuzzleCode::Decode(std::string_view text, Puzzle& out, std::string& why) {
  std::vector<int> digits;
  for (const char c : text) {
    if (c == '-' || c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    const int d = DigitOf(c);
    if (d < 0) {
      why = std::string("This is not a puzzle code: codes have no \"") + c + "\".";
      return false;
    }
    digits.push_back(d);
  }
  if (digits.empty()) {
    why = "There is no code here: copy a puzzle code, then paste it.";
    return false;
  }
  // The first character holds the version and whether the picture is one's own.
  // Text of no code's length is told as too short or too long, not read for a
  // version (any word would name one).
  const int version = digits[0] >> 1;
  const bool codeLength =
      digits.size() == CharsFor(kBundledBytes) || digits.size() == CharsFor(kOwnBytes);
  if (version != kVersion && codeLength) {
    why = "This code is of another version of Snapfit (" + std::to_string(version) +
          "); this one plays codes of version " + std::to_string(kVersion) + ".";
    return false;
  }
  // The first character is the version's four bits and then the own bit: version 1 gives 2 for a
  // bundled picture and 3 for an own one.
  const bool own = digits[0] & 1;
  const size_t want = own ? kOwnBytes : kBundledBytes;
  if (digits.size() != CharsFor(want)) {
    why = "This code is " + std::string(digits.size() < CharsFor(want) ? "too short" : "too long") +
          ": a code like it has " + std::to_string(CharsFor(want)) + " characters.";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint32_t buffer = 0;
  int bits = 0;
  for (const int d : digits) {
    buffer = (buffer << 5) | uint32_t(d);
    bits += 5;
    if (bits >= 8) {
      bytes.push_back(uint8_t(buffer >> (bits - 8)));
      bits -= 8;
    }
  }
  // The length test above makes `bytes` exactly `want` long, which this hash and the indexing
  // below rely on.
  const uint32_t check = Fnv1a(bytes.data(), want - kCheckBytes);
  // The padding must be zero, so that a code has one spelling: 18 characters hold 90 bits, 88 of
  // them data, and the lowest 2 are tested here.
  if (bytes.size() != want || bits >= 5 || (buffer & ((1u << bits) - 1)) != 0 ||
      bytes[want - 2] != uint8_t(check >> 8) || bytes[want - 1] != uint8_t(check)) {
    why = "This code is mistyped: its check does not match. Look at each character again.";
    return false;
  }
  Puzzle p;
  p.own = own;
  p.rotation = bytes[0] & 4;
  p.style = bytes[0] & 3;
  p.columns = bytes[1];
  p.rows = bytes[2];
  for (int i = 0; i < 4; ++i) p.seed |= uint32_t(bytes[size_t(3 + i)]) << (8 * i);
  if (own) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < 8; ++i) {
      p.ownId += kHex[bytes[kHeadBytes + i] >> 4];
      p.ownId += kHex[bytes[kHeadBytes + i] & 15];
    }
  } else {
    p.bundled = uint16_t(bytes[kHeadBytes] << 8 | bytes[kHeadBytes + 1]);
  }
  // A matching check does not limit the values: a side's byte can still be 0 or as much as 255.
  if (p.columns < 1 || p.columns > kMaxSide || p.rows < 1 || p.rows > kMaxSide) {
    why = "This code names a grid of " + std::to_string(p.columns) + " x " +
          std::to_string(p.rows) + ", which no game has.";
    return false;
  }
  if (!CutStyle::Known(p.style)) {
    why = "This code names a cut style this version of Snapfit does not have.";
    return false;
  }
  out = p;
  return true;
}

}  // namespace snapfit
