#pragma once
// Vectors, quaternions and colours of 32-bit floats, in world units.
#include <cmath>

namespace snapfit {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
};

// Rotation quaternion (x, y, z, w). Identity is (0, 0, 0, 1).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {}; }
  // Rotation about the z axis by `degrees` (counter-clockwise seen from the camera).
  static Quat FromEulerZ(float degrees) {
    const float half = degrees * 3.14159265358979f / 360.0f;
    return {0, 0, std::sin(half), std::cos(half)};
  }
  Quat operator*(const Quat& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  Quat Inverse() const {
    const float n = x * x + y * y + z * z + w * w;
    return {-x / n, -y / n, -z / n, w / n};
  }
  Vec3 Rotate(Vec3 v) const {
    // v' = q v q^-1, expanded.
    const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z),
                tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
            v.z + w * tz + (x * ty - y * tx)};
  }
  // The z Euler angle in degrees, in [0, 360), for rotations about z (the only ones the game makes).
  float EulerZ() const {
    const float siny = 2 * (w * z + x * y), cosy = 1 - 2 * (y * y + z * z);
    float deg = std::atan2(siny, cosy) * 57.2957795130823f;
    if (deg < 0) deg += 360.0f;
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
  }
};

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
};

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Moves `current` toward `target` by at most `maxDelta`, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace snapfit
