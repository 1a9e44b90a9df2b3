// The render target record.
#include "nxlib/render/render_target.h"

#include <gtest/gtest.h>

// Render states read a target's address as its view's; the compilers disagree on whether the
// record is standard layout, so the offset is checked here instead of at compile time.
TEST(RenderTarget, TheRecordBeginsWithItsOwnView) {
  nxRenderTarget target;
  EXPECT_EQ(static_cast<void*>(&target), static_cast<void*>(&target.ownView));
}
