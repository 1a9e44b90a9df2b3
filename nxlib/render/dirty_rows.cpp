// The bucket's dirty-row record.
#include "nxlib/render/dirty_rows.h"

#include <algorithm>

// Clearing the row arrays makes RowSpan fail for every index, and the lowered flag makes the next
// mark size them again.
void nxBucketDirtyRows::Set::Reset() {
  any = false;
  x0 = y0 = 0;
  x1 = y1 = -1;
  rowDirty.clear();
  rowMinX.clear();
  rowMaxX.clear();
}

// On false, for a clean row or an index out of range, minX and maxX keep what the caller had in
// them.
bool nxBucketDirtyRows::Set::RowSpan(int index, int& minX, int& maxX) const {
  if (index < 0 || index >= static_cast<int>(rowDirty.size()) ||
      !rowDirty[static_cast<size_t>(index)])
    return false;
  minX = rowMinX[static_cast<size_t>(index)];
  maxX = rowMaxX[static_cast<size_t>(index)];
  return true;
}

void nxBucketDirtyRows::MarkSet(Set& set, int x0, int y0, int x1, int y1, int viewY0, int rows,
                                int margin) {
  // Only the first mark after a reset sizes the rows; later marks merge into them and their row
  // count is ignored.
  if (!set.any) {
    set.rowDirty.assign(static_cast<size_t>(std::max(0, rows)), 0);
    set.rowMinX.assign(static_cast<size_t>(std::max(0, rows)), 0);
    set.rowMaxX.assign(static_cast<size_t>(std::max(0, rows)), 0);
    set.any = true;
    set.x0 = x0, set.y0 = y0, set.x1 = x1, set.y1 = y1;
  } else {
    set.x0 = std::min(set.x0, x0);
    set.y0 = std::min(set.y0, y0);
    set.x1 = std::max(set.x1, x1);
    set.y1 = std::max(set.y1, y1);
  }
  const int count = static_cast<int>(set.rowDirty.size());
  for (int y = y0; y <= y1; ++y) {
    // With viewY0 = 10 and margin = 2, pixel row 8 is index 0. Rows outside are skipped here,
    // though the box above has already grown by them.
    const int i = y + margin - viewY0;
    if (i < 0 || i >= count) continue;
    const size_t u = static_cast<size_t>(i);
    if (set.rowDirty[u]) {
      set.rowMinX[u] = std::min(x0, set.rowMinX[u]);
      set.rowMaxX[u] = std::max(x1, set.rowMaxX[u]);
    } else {
      set.rowDirty[u] = 1;
      set.rowMinX[u] = x0;
      set.rowMaxX[u] = x1;
    }
  }
}

void nxBucketDirtyRows::Mark(int x0, int y0, int x1, int y1, int viewY0, int viewHeight,
                             int margin) {
  const int rows = viewHeight + 2 * margin;
  MarkSet(full_, x0, y0, x1, y1, viewY0, rows, margin);
  MarkSet(fast_, x0, y0, x1, y1, viewY0, rows, margin);
}

void nxBucketDirtyRows::MarkAll(int x0, int y0, int x1, int y1, int margin) {
  // A view from 0 to 64 with margin 2 has 68 rows. The box itself isn't widened by the margin.
  const int rows = std::max(0, (y1 - y0) + 2 * margin);
  // Replaces whatever was marked before instead of merging with it.
  for (Set* set : {&full_, &fast_}) {
    set->any = true;
    set->x0 = x0, set->y0 = y0, set->x1 = x1 - 1, set->y1 = y1 - 1;
    set->rowDirty.assign(static_cast<size_t>(rows), 1);
    set->rowMinX.assign(static_cast<size_t>(rows), x0);
    set->rowMaxX.assign(static_cast<size_t>(rows), x1 - 1);
  }
}

void nxBucketDirtyRows::Reset(bool fast) {
  fast_.Reset();
  // After a fast reset the FULL set keeps gathering marks until a full one.
  if (!fast) full_.Reset();
}
