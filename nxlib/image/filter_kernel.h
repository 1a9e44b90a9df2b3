// nxFilterKernel: a row-major table of filter weights, owned by the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct nxFilterKernel {
  std::unique_ptr<float[]> weights;
  int32_t width = 0;
  int32_t height = 0;

  // Discards the old weights; every new weight is 0.
  void Allocate(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    weights.reset(new float[static_cast<size_t>(width) * static_cast<size_t>(height)]());
  }
  float& At(int column, int row) {
    return weights[static_cast<size_t>(row) * static_cast<size_t>(width) +
                   static_cast<size_t>(column)];
  }
  float At(int column, int row) const {
    return weights[static_cast<size_t>(row) * static_cast<size_t>(width) +
                   static_cast<size_t>(column)];
  }
};
