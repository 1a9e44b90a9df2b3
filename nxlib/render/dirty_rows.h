// nxBucketDirtyRows: which sub-pixel rows of a bucket received samples since its last update
// (a FULL and a FAST set), and when the last progressive and full updates happened.
#pragma once

#include <cstdint>
#include <vector>

class nxBucketDirtyRows {
 public:
  // Pixels, inclusive; (0, 0, -1, -1) and no rows after a reset.
  struct Set {
    bool any = false;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    std::vector<unsigned char> rowDirty;
    std::vector<int> rowMinX, rowMaxX;

    void Reset();
    bool Empty() const { return !any || x1 < x0 || y1 < y0; }
    // Row index of pixel row y: y + margin - viewY0 (the bucket view's top).
    bool RowSpan(int index, int& minX, int& maxX) const;
  };

  // Marks (x0, y0)-(x1, y1) in both sets; rows are sized to viewHeight + 2 margin on the first
  // mark after a reset. Rows outside that range are left out.
  void Mark(int x0, int y0, int x1, int y1, int viewY0, int viewHeight, int margin);
  // Every row of the view (x0, y0, x1, y1 half-open) dirty from x0 to x1 - 1 in both sets.
  void MarkAll(int x0, int y0, int x1, int y1, int margin);
  // The FAST set, and the FULL set too unless fast.
  void Reset(bool fast);

  Set& Full() { return full_; }
  Set& Fast() { return fast_; }
  const Set& Full() const { return full_; }
  const Set& Fast() const { return fast_; }

  // Wall-clock seconds; 0 when made.
  int64_t lastUpdate = 0;
  int64_t lastFullUpdate = 0;

 private:
  static void MarkSet(Set& set, int x0, int y0, int x1, int y1, int viewY0, int rows, int margin);
  Set full_;
  Set fast_;
};
