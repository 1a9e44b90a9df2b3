// Tests of the micro handler's tag and defaults.
#include "nxlib/render/micro_handler.h"

#include <gtest/gtest.h>

#include "nxlib/raytrace/rendering_interface.h"

namespace {

// Micro is pure virtual, so a test needs a subclass; overriding nothing else leaves the base
// defaults in place to be checked.
class CountingHandler : public nxMicroHandler {
 public:
  void Micro(nxShadingInterface&, const nxRenderTri&) override { ++micros; }
  int micros = 0;
};

}  // namespace

TEST(MicroHandler, IsTaggedAndDefaultsAreNeutral) {
  CountingHandler handler;
  // The tag comes from the base constructor, so a subclass gets it without declaring anything.
  EXPECT_TRUE(handler.IsTrue("is_micro_handler"));
  EXPECT_FALSE(handler.ShouldBeCalledBeforeCulling());
  nxRenderingInterface ri;
  EXPECT_FALSE(handler.RenderStart(ri));
  EXPECT_FALSE(handler.RenderFinish(ri));
  EXPECT_FALSE(handler.RenderCleanup(ri));
}
