// Tests of the float and byte image lists and the render elements' names.
#include "nxlib/image/image_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"

namespace {

// The values of the two entries differ in each pair. If the flags were read entry by entry instead
// of pair by pair, the first image's extra flag would come out false and fail here.
TEST(FImageList, TwoImageConstructorTakesExposuresThenFiltersThenExtraFlags) {
  nxFImage image, alpha;
  const nxFImageList list(&image, &alpha, 2.0, 1.0, true, false, true, false);
  ASSERT_EQ(list.NumImages(), 2u);
  EXPECT_EQ(list.Image(0), &image);
  EXPECT_EQ(list.Type(0), lvRgb);
  EXPECT_EQ(list.Exposure(0), 2.0);
  EXPECT_TRUE(list.AllowsFilters(0));
  EXPECT_TRUE(list.ShouldOutputAsExtraRenderElement(0));
  EXPECT_EQ(list.Image(1), &alpha);
  EXPECT_EQ(list.Type(1), lvAlpha);
  EXPECT_EQ(list.Exposure(1), 1.0);
  EXPECT_FALSE(list.AllowsFilters(1));
  EXPECT_FALSE(list.ShouldOutputAsExtraRenderElement(1));
  EXPECT_EQ(list.AssignedPostFilter(), nullptr);
}

TEST(FImageList, FindTypeFindsTheFirstEntryOfATypeAndLeavesTheIndexWhenAbsent) {
  nxFImage a, b, c;
  nxFImageList list(&a, 1.5, false, true);
  EXPECT_EQ(list.Type(0), lvRgb);
  // This constructor fills entry 0, so the two entries added next land at indices 1 and 2.
  EXPECT_EQ(list.Exposure(0), 1.5);
  list.AddImage(&b, lvSurfDepth, 1.0, false, true);
  list.AddImage(&c, lvSurfDepth, 1.0, false, false);
  // No entry has index 99, so a value written by FindType can be told from one left alone.
  unsigned long index = 99;
  ASSERT_TRUE(list.FindType(lvSurfDepth, index));
  EXPECT_EQ(index, 1u);
  // Both b and c have the type lvSurfDepth; getting b shows that the search stops at the lower
  // index.
  EXPECT_EQ(list.Image(index), &b);
  index = 99;
  EXPECT_FALSE(list.FindType(lvCloudPos, index));
  EXPECT_EQ(index, 99u);
}

TEST(FImageList, TypeStringNamesEveryRenderElement) {
  const std::vector<const char*> kNames = {
      "lvRgb",
      "lvAlpha",
      "lvSurfRgb",
      "lvSurfAlpha",
      "lvAtmoRgb",
      "lvAtmoAlpha",
      "lvCloudRgb",
      "lvCloudAlpha",
      "lvSurfDepth",
      "lvSurfPos",
      "lvSurfNormal",
      "lvSurf2dMotion",
      "lvSurfDiffCol",
      "lvSurfEmit",
      "lvSurfDirect",
      "lvSurfDirectDiff",
      "lvSurfDirectSpec",
      "lvSurfIndirect",
      "lvSurfIndirectDiff",
      "lvSurfIndirectDiffRefl",
      "lvSurfIndirectDiffTrans",
      "lvSurfIndirectSpec",
      "lvSurfIndirectSpecRefl",
      "lvSurfIndirectSpecTrans",
      "lvAtmoDirect",
      "lvAtmoIndirect",
      "lvCloudDepth",
      "lvCloudPos",
      "lvCloud2dMotion",
      "lvCloudDirect",
      "lvCloudIndirect",
      "lvSampleRate",
  };
  // An ASSERT, because the loops below index kNames up to the constant and must not run on a
  // shorter table.
  ASSERT_EQ(kNames.size(), static_cast<size_t>(kNxNumRenderElementTypes));
  nxFImageList list;
  nxFImage image;
  for (int type = 0; type < kNxNumRenderElementTypes; ++type) {
    // The list starts empty and the types are added in rising order, so each entry's index equals
    // its type value. The next loop relies on this when it passes type as an index.
    list.AddImage(&image, static_cast<nxRenderElementType>(type), 1.0, false, false);
  }
  for (int type = 0; type < kNxNumRenderElementTypes; ++type) {
    SCOPED_TRACE(type);
    EXPECT_STREQ(list.TypeString(type), kNames[type]);
    EXPECT_STREQ(nxRenderElementTypeString[type], kNames[type]);
  }
  EXPECT_STREQ(list.TypeString(11), "lvSurf2dMotion");
}

class NullPostFilter : public nxImageListFilter {
 public:
  void Render(nxFImageList&, int) override {}
};

// DeleteImages takes a plain function pointer, which can't carry state, so the recorder finds its
// vector through this global. It must point at a live vector before RecordDeletion is passed on.
std::vector<nxFImage*>* gDeleted = nullptr;
void RecordDeletion(nxFImage* image) { gDeleted->push_back(image); }

TEST(FImageList, DeleteImagesCallsTheDeleterInOrderAndKeepsThePostFilter) {
  std::vector<nxFImage*> deleted;
  gDeleted = &deleted;
  NullPostFilter post;
  nxFImageList empty;
  empty.AssignPostFilter(&post);
  empty.DeleteImages(RecordDeletion);
  EXPECT_TRUE(deleted.empty());
  EXPECT_EQ(empty.AssignedPostFilter(), &post);

  nxFImage a, b, c;
  nxFImageList list(&a, &b, 1.0, 1.0, true, true, false, false);
  list.AddImage(&c, lvSurfNormal, 1.0, false, false);
  list.AssignPostFilter(&post);
  list.DeleteImages(RecordDeletion);
  // The images are locals, so the deleter only notes their addresses and frees nothing.
  EXPECT_EQ(deleted, (std::vector<nxFImage*>{&a, &b, &c}));
  EXPECT_EQ(list.NumImages(), 0u);
  EXPECT_EQ(list.AssignedPostFilter(), &post);
  // The vector ends with this test; clearing the global keeps it from pointing at a dead object.
  gDeleted = nullptr;
}

TEST(BImageList, ConstructorsFillTheFirstSlotsAndFiltersMaySitBeyondTheCount) {
  nxBImage a, b;
  nxFColFilter f, g;
  const nxBImageList none;
  EXPECT_EQ(none.NumImages(), 0u);
  // Slot 0 may be read although the count is 0, because the index limit is kSlots, not
  // NumImages().
  EXPECT_EQ(none.Image(0), nullptr);
  const nxBImageList one(&a);
  EXPECT_EQ(one.NumImages(), 1u);
  EXPECT_EQ(one.Filter(0), nullptr);
  const nxBImageList filtered(&a, &f);
  EXPECT_EQ(filtered.Filter(0), &f);
  nxBImageList two(&a, &b, &f, &g);
  EXPECT_EQ(two.NumImages(), 2u);
  EXPECT_EQ(two.Image(1), &b);
  EXPECT_EQ(two.Filter(1), &g);
  two.SetFilter(0, nullptr);
  // Index 15 is the last of the sixteen slots. Setting its filter leaves the count at 2.
  two.SetFilter(15, &f);
  EXPECT_EQ(two.Filter(0), nullptr);
  EXPECT_EQ(two.Filter(15), &f);
  EXPECT_EQ(two.NumImages(), 2u);
}

}  // namespace
