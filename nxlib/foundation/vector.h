// Plain vector and colour values (nxVector, nxFVector, nx2Vector, nxFCol, nxF4Col, nxBCol) and
// the guarded normalisation and reciprocals every subsystem must compute identically.
#pragma once

#include <cmath>
#include <cstdint>

// Below these magnitudes a length or component counts as zero; the guard substitutes a large
// finite value instead of dividing, so degenerate geometry never produces inf or NaN.
constexpr double nxGuardEpsilon = 1e-12;
constexpr double nxGuardHuge = 1e12;
constexpr float nxGuardEpsilonF = 1e-6f;
constexpr float nxGuardHugeF = 1e6f;

// 1/c, or +-1e12 for |c| <= 1e-12. The sign test is c >= 0, so -0.0 gives +1e12.
inline double nxGuardedReciprocal(double c) {
  if (std::fabs(c) > nxGuardEpsilon) return 1.0 / c;
  return c >= 0.0 ? nxGuardHuge : -nxGuardHuge;
}

// Single-precision form, used by the float transforms.
inline float nxGuardedReciprocal(float c) {
  if (std::fabs(c) > nxGuardEpsilonF) return 1.0f / c;
  return c >= 0.0f ? nxGuardHugeF : -nxGuardHugeF;
}

// Factor that normalises a vector of this length: 1/length, or 1e12 for length <= 1e-12 (so a
// zero vector stays zero and a tiny one is scaled up but not to unit length).
inline double nxGuardedNormFactor(double length) {
  return length > nxGuardEpsilon ? 1.0 / length : nxGuardHuge;
}

struct nxVector {
  double x = 0.0, y = 0.0, z = 0.0;

  constexpr nxVector() = default;
  constexpr nxVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  nxVector operator+(const nxVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  nxVector operator-(const nxVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  nxVector operator-() const { return {-x, -y, -z}; }
  nxVector operator*(double s) const { return {x * s, y * s, z * s}; }
  nxVector operator/(double s) const { return {x / s, y / s, z / s}; }
  nxVector& operator+=(const nxVector& o) {
    x += o.x, y += o.y, z += o.z;
    return *this;
  }
  nxVector& operator-=(const nxVector& o) {
    x -= o.x, y -= o.y, z -= o.z;
    return *this;
  }
  nxVector& operator*=(double s) {
    x *= s, y *= s, z *= s;
    return *this;
  }
  bool operator==(const nxVector& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const nxVector& o) const { return !(*this == o); }

  double Dot(const nxVector& o) const { return x * o.x + y * o.y + z * o.z; }
  nxVector Cross(const nxVector& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  double LengthSquared() const { return x * x + y * y + z * z; }
  double Length() const { return std::sqrt(x * x + y * y + z * z); }

  // Guarded normalisation (see nxGuardedNormFactor).
  nxVector Normalized() const { return *this * nxGuardedNormFactor(Length()); }
};

inline nxVector operator*(double s, const nxVector& v) { return v * s; }

struct nxFVector {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr nxFVector() = default;
  constexpr nxFVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit nxFVector(const nxVector& v)
      : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
  explicit operator nxVector() const { return {x, y, z}; }

  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  nxFVector operator+(const nxFVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  nxFVector operator-(const nxFVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  nxFVector operator-() const { return {-x, -y, -z}; }
  nxFVector operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(const nxFVector& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const nxFVector& o) const { return !(*this == o); }

  float Dot(const nxFVector& o) const { return x * o.x + y * o.y + z * o.z; }
  nxFVector Cross(const nxFVector& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
};

struct nx2Vector {
  double x = 0.0, y = 0.0;

  constexpr nx2Vector() = default;
  constexpr nx2Vector(double x_, double y_) : x(x_), y(y_) {}

  nx2Vector operator+(const nx2Vector& o) const { return {x + o.x, y + o.y}; }
  nx2Vector operator-(const nx2Vector& o) const { return {x - o.x, y - o.y}; }
  nx2Vector operator*(double s) const { return {x * s, y * s}; }
  bool operator==(const nx2Vector& o) const { return x == o.x && y == o.y; }
  bool operator!=(const nx2Vector& o) const { return !(*this == o); }
};

// RGB shading colour and float pixel.
struct nxFCol {
  float r = 0.0f, g = 0.0f, b = 0.0f;

  constexpr nxFCol() = default;
  constexpr nxFCol(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}

  float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : b); }
  float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : b); }

  nxFCol operator+(const nxFCol& o) const { return {r + o.r, g + o.g, b + o.b}; }
  nxFCol operator-(const nxFCol& o) const { return {r - o.r, g - o.g, b - o.b}; }
  nxFCol operator*(const nxFCol& o) const { return {r * o.r, g * o.g, b * o.b}; }
  nxFCol operator*(float s) const { return {r * s, g * s, b * s}; }
  nxFCol& operator+=(const nxFCol& o) {
    r += o.r, g += o.g, b += o.b;
    return *this;
  }
  nxFCol& operator*=(float s) {
    r *= s, g *= s, b *= s;
    return *this;
  }
  bool operator==(const nxFCol& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const nxFCol& o) const { return !(*this == o); }
};

// RGBA pixel.
struct nxF4Col {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  constexpr nxF4Col() = default;
  constexpr nxF4Col(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

  nxF4Col operator+(const nxF4Col& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  nxF4Col operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  bool operator==(const nxF4Col& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const nxF4Col& o) const { return !(*this == o); }
};

// Byte pixel: exactly three bytes, so an image of nxBCol is packed RGB.
struct nxBCol {
  uint8_t r = 0, g = 0, b = 0;

  constexpr nxBCol() = default;
  constexpr nxBCol(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  bool operator==(const nxBCol& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const nxBCol& o) const { return !(*this == o); }
};

static_assert(sizeof(nxVector) == 24, "nxVector is three doubles");
static_assert(sizeof(nxFVector) == 12, "nxFVector is three floats");
static_assert(sizeof(nxFCol) == 12, "nxFCol is three floats");
static_assert(sizeof(nxF4Col) == 16, "nxF4Col is four floats");
static_assert(sizeof(nxBCol) == 3, "byte images hold three bytes per pixel");
