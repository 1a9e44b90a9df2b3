// Tests of the preview bitmap cache's shared references.
#include "lvlib/library/ls_preview_bitmap_cache.h"

#include <gtest/gtest.h>

namespace {

// Owner counts and a weak pointer show that the cache holds exactly one share of each bitmap and
// gives it up on removal, replacement and clearing.
TEST(LSPreviewBitmapCache, EntriesShareTheBitmapUntilRemovedOrCleared) {
  apLSPreviewBitmapCache cache;
  EXPECT_EQ(cache.GetBitmap(7), nullptr);

  auto b = std::make_shared<Orvane::OVBitmap>();
  std::weak_ptr<Orvane::OVBitmap> watch = b;
  cache.SetBitmap(7, b);
  EXPECT_EQ(cache.GetBitmap(7), b);
  // One share is b and the other is the cache's; the copy returned by GetBitmap above is already
  // gone.
  EXPECT_EQ(b.use_count(), 2);
  cache.RemoveBitmap(7);
  EXPECT_EQ(cache.GetBitmap(7), nullptr);
  cache.RemoveBitmap(7);  // no entry: nothing changes
  b.reset();
  EXPECT_TRUE(watch.expired());

  auto first = std::make_shared<Orvane::OVBitmap>();
  auto second = std::make_shared<Orvane::OVBitmap>();
  cache.SetBitmap(3, first);
  cache.SetBitmap(3, second);
  EXPECT_EQ(cache.GetBitmap(3), second);
  // Storing under the same id released the cache's share of the old bitmap.
  EXPECT_EQ(first.use_count(), 1);

  cache.SetBitmap(4, nullptr);
  EXPECT_EQ(cache.GetBitmap(4), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.GetBitmap(3), nullptr);
  EXPECT_EQ(second.use_count(), 1);  // the caller's copy survives the clear
}

TEST(LSPreviewBitmapCache, InstanceIsOneCacheCreatedOnFirstUse) {
  apLSPreviewBitmapCache* cache = apLSPreviewBitmapCache::Instance();
  ASSERT_NE(cache, nullptr);
  // Both calls must give the same address.
  EXPECT_EQ(apLSPreviewBitmapCache::Instance(), cache);
}

}  // namespace
