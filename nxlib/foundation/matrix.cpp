// Inversion of nxMatrix4x4 and the explicit float and double instances.
#include "nxlib/foundation/matrix.h"

#include <cmath>
#include <limits>
#include <utility>

#include "nxlib/nodes/report.h"

const char* const nxSingularMatrixMessage = "Singular matrix in Matrix Invert";

namespace {

void ReportSingular(bool& reported) {
  // One report per inversion, however many passes meet the singularity.
  if (reported) return;
  reported = true;
  nxOutError(nxSingularMatrixMessage);
}

}  // namespace

template <typename T>
nxMatrix4x4<T> nxMatrix4x4<T>::Inverse() const {
  nxMatrix4x4 r(*this);
  int pivotCount[4] = {0, 0, 0, 0};
  int pairRow[4], pairCol[4];
  bool reported = false;

  for (int pass = 0; pass < 4; ++pass) {
    int prow = -1, pcol = -1;
    T largest = T(0);
    for (int j = 0; j < 4; ++j) {
      if (pivotCount[j] == 1) continue;
      for (int k = 0; k < 4; ++k) {
        if (pivotCount[k] == 0) {
          // >= lets the last element of equal magnitude win.
          if (std::fabs(r.m[j][k]) >= largest) {
            largest = std::fabs(r.m[j][k]);
            prow = j;
            pcol = k;
          }
        } else if (pivotCount[k] > 1) {
          ReportSingular(reported);
        }
      }
    }
    if (prow < 0) {
      // Earlier passes left NaN behind and no element compares; the result is undefined anyway.
      ReportSingular(reported);
      const T nan = std::numeric_limits<T>::quiet_NaN();
      for (auto& row : r.m)
        for (T& e : row) e = nan;
      return r;
    }

    ++pivotCount[pcol];
    if (prow != pcol) {
      for (int k = 0; k < 4; ++k) std::swap(r.m[prow][k], r.m[pcol][k]);
    }
    pairRow[pass] = prow;
    pairCol[pass] = pcol;

    if (r.m[pcol][pcol] == T(0)) ReportSingular(reported);
    const T pivInv = T(1) / r.m[pcol][pcol];
    r.m[pcol][pcol] = T(1);
    for (int k = 0; k < 4; ++k) r.m[pcol][k] *= pivInv;

    for (int j = 0; j < 4; ++j) {
      if (j == pcol) continue;
      const T save = r.m[j][pcol];
      r.m[j][pcol] = T(0);
      for (int k = 0; k < 4; ++k) r.m[j][k] -= r.m[pcol][k] * save;
    }
  }

  for (int pass = 3; pass >= 0; --pass) {
    if (pairRow[pass] == pairCol[pass]) continue;
    for (int k = 0; k < 4; ++k) std::swap(r.m[k][pairRow[pass]], r.m[k][pairCol[pass]]);
  }
  return r;
}

template class nxMatrix4x4<float>;
template class nxMatrix4x4<double>;
