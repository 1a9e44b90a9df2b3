// 4x4 homogeneous matrices (nxMatrix4x4) in float and double precision.
#pragma once

// Row-major; points are column vectors multiplied from the right, so the translation is the
// last column and Mul(a, b) applies b first.
template <typename T>
class nxMatrix4x4 {
 public:
  T m[4][4];

  nxMatrix4x4() {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = i == j ? T(1) : T(0);
  }
  explicit nxMatrix4x4(const T mat[4][4]) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = mat[i][j];
  }
  // Values in row order: m00 m01 m02 m03 m10 ... m33.
  nxMatrix4x4(T m00, T m01, T m02, T m03, T m10, T m11, T m12, T m13, T m20, T m21, T m22, T m23,
              T m30, T m31, T m32, T m33)
      : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

  static nxMatrix4x4 Mul(const nxMatrix4x4& a, const nxMatrix4x4& b) {
    nxMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                    a.m[i][3] * b.m[3][j];
    return r;
  }
  nxMatrix4x4 operator*(const nxMatrix4x4& b) const { return Mul(*this, b); }

  nxMatrix4x4 Transpose() const {
    nxMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
  }

  // Gauss-Jordan with full pivoting. A singular matrix is reported ("Singular matrix in Matrix
  // Invert") and gives non-finite elements; there is no error value.
  nxMatrix4x4 Inverse() const;

  // The transpose, so that the array in memory order is the column-major matrix of OpenGL.
  void GetOpenGL(T out[4][4]) const {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) out[i][j] = m[j][i];
  }

  bool operator==(const nxMatrix4x4& o) const {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (m[i][j] != o.m[i][j]) return false;
    return true;
  }
  bool operator!=(const nxMatrix4x4& o) const { return !(*this == o); }
};

extern template class nxMatrix4x4<float>;
extern template class nxMatrix4x4<double>;

// The message a singular matrix reports.
extern const char* const nxSingularMatrixMessage;
