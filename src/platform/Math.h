#pragma once
// Small value types of the scene: positions, Euler angles, scales and colours.

#include <cmath>

namespace bac::platform {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 mul(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// Straight colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Rotation by Euler angles in degrees, applied about z, then x, then y (the usual game-engine
// order), so a card turned to (0, 90, 0) shows its edge and (0, 0, 90) lies sideways.
inline Vec3 rotate_euler(Vec3 euler_deg, Vec3 v) {
    constexpr float kRad = 3.14159265358979323846f / 180.0f;
    const float cx = std::cos(euler_deg.x * kRad), sx = std::sin(euler_deg.x * kRad);
    const float cy = std::cos(euler_deg.y * kRad), sy = std::sin(euler_deg.y * kRad);
    const float cz = std::cos(euler_deg.z * kRad), sz = std::sin(euler_deg.z * kRad);
    Vec3 a{v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
    Vec3 b{a.x, a.y * cx - a.z * sx, a.y * sx + a.z * cx};
    return {b.x * cy + b.z * sy, b.y, -b.x * sy + b.z * cy};
}

inline Vec3 unrotate_euler(Vec3 euler_deg, Vec3 v) {
    constexpr float kRad = 3.14159265358979323846f / 180.0f;
    const float cx = std::cos(euler_deg.x * kRad), sx = std::sin(euler_deg.x * kRad);
    const float cy = std::cos(euler_deg.y * kRad), sy = std::sin(euler_deg.y * kRad);
    const float cz = std::cos(euler_deg.z * kRad), sz = std::sin(euler_deg.z * kRad);
    Vec3 b{v.x * cy - v.z * sy, v.y, v.x * sy + v.z * cy};
    Vec3 a{b.x, b.y * cx + b.z * sx, -b.y * sx + b.z * cx};
    return {a.x * cz + a.y * sz, -a.x * sz + a.y * cz, a.z};
}

}  // namespace bac::platform
