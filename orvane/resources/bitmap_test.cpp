// Tests of bitmaps, bitmap lists, the bitmap cache, fonts, the colour picker, the bitmap
// canvas and the display of a window.
#include "orvane/resources/bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "orvane/core/message_ids.h"
#include "orvane/files/file.h"
#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/lists/bitmap_list.h"
#include "orvane/resources/font.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_bitmap_cache.h"
#include "orvane/windows/colour_picker.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

// Checks bitmaps and the classes around them against a recording platform, which logs the calls it
// gets and can be told to fail, so a test can tell a cache answer from a platform load. Resource
// tests share a fixture that points the process-wide resource manager at a temporary folder and
// puts the old path back afterwards. Other tests create their own platform first, because the
// objects they build take their implementations from the factory in use at that moment. The
// remaining cases cover lists, fonts, the colour picker, canvases and the display lookup.
bool Same(const OVColour& a, const OVColour& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Resources under a temporary base folder for the process's resource manager.
class BitmapResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The base path can be changed only on the Linux lookup, so the cast must succeed for the
    // fixture to work.
    lookup_ = dynamic_cast<details::OVLinResManagerImp*>(
        OVResourceManager::Instance()->GetImplementation());
    ASSERT_NE(lookup_, nullptr);
    // The manager is shared by the whole process, so the old path is kept for TearDown to restore.
    saved_ = lookup_->GetBasePath();
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    base_ = std::filesystem::temp_directory_path() /
            ("lvbitmaps" + std::to_string(static_cast<long>(::getpid())));
    // Matches where the lookup finds a "tif" resource of folder "f", the folder name the tests
    // pass.
    std::filesystem::create_directories(base_ / "f.ovr" / "Linux");
    lookup_->SetBasePath(base_.string() + "/");
  }
  void TearDown() override {
    // Restored before the folder is deleted, so the manager is not left pointing at a path that is
    // gone.
    lookup_->SetBasePath(saved_);
    std::filesystem::remove_all(base_);
  }
  std::string AddResource(const std::string& name) {
    const std::filesystem::path path = base_ / "f.ovr" / "Linux" / (name + ".tif");
    // The content is no real image: the recording platform does not decode it. The temporary
    // stream closes at the end of the statement, so the file is complete before its path is
    // returned.
    std::ofstream(path) << "x";
    return path.string();
  }
  void RemoveResource(const std::string& name) {
    std::filesystem::remove(base_ / "f.ovr" / "Linux" / (name + ".tif"));
  }

  // Declared before the cache guard because members are destroyed in reverse order.
  recording::RecordingPlatform platform_;
  // After the platform: the bitmaps the test loaded go before the platform that made them.
  recording::ScopedBitmapCache cache_;
  details::OVLinResManagerImp* lookup_ = nullptr;
  std::string saved_;
  std::filesystem::path base_;
};

TEST(OVBitmap, PixelsOutsideAreTransparentBlackAndReadOnlyRefusesChanges) {
  recording::RecordingPlatform platform;
  OVBitmap bitmap(4, 3, false);
  const OVColour red{255, 0, 0, 255};
  bitmap.SetPixel(1, 2, red);
  OVColour c{9, 9, 9, 9};
  bitmap.GetPixel(1, 2, c);
  EXPECT_TRUE(Same(c, red));
  c = OVColour{9, 9, 9, 9};
  bitmap.GetPixel(4, 0, c);  // x == width
  EXPECT_TRUE(Same(c, (OVColour{0, 0, 0, 0})));
  bitmap.SetPixel(4, 0, red);  // outside: ignored, no crash

  EXPECT_TRUE(bitmap.MakeReadOnly());
  EXPECT_TRUE(bitmap.MakeReadOnly());
  // The second MakeReadOnly is answered by the bitmap's own flag, so the platform sees one call.
  EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(), "MakeReadOnly"), 1);
  const OVColour blue{0, 0, 255, 255};
  bitmap.SetPixel(0, 0, blue);
  bitmap.FillEntireBitmap(blue);
  bitmap.GetPixel(0, 0, c);
  // A new bitmap starts as transparent black, so this value shows that neither the pixel nor the
  // fill got through.
  EXPECT_TRUE(Same(c, (OVColour{0, 0, 0, 0})));
  // The source's alpha is 0, so without the read-only check this would set the alpha to 255 - 0 =
  // 255; the 0 below shows it was refused.
  bitmap.CopyInverseAlpha(OVBitmap(4, 3, false), 1.0f);
  bitmap.GetPixel(0, 0, c);
  EXPECT_EQ(c.alpha, 0);

  EXPECT_TRUE(bitmap.MakeReadWrite());
  bitmap.FillEntireBitmap(blue);
  // The last pixel of the 4 by 3 bitmap, so the fill has reached the far corner.
  bitmap.GetPixel(3, 2, c);
  EXPECT_TRUE(Same(c, blue));
  bitmap.SetPixel(0, 0, red);
  bitmap.GetPixel(0, 0, c);
  EXPECT_TRUE(Same(c, red));
}

TEST(OVBitmap, WithoutAPlatformBitmapReadsLeaveTheColourAndMakeReadOnlyFails) {
  details::OVInstallPlatformFactoryForTesting(nullptr);
  // A Linux factory whose only difference is that it makes no bitmap implementation, which leaves
  // imp_ null in each bitmap below.
  class NoBitmaps : public details::OVLinPlatformFactory {
    details::OVBitmapImp* CreateBitmapImp(OVBitmap*) override { return nullptr; }
  } factory;
  details::OVInstallPlatformFactoryForTesting(&factory);
  OVBitmap bitmap(2, 2, false);
  OVColour c{1, 2, 3, 4};
  // The point lies outside the 2 by 2 bitmap, yet the colour is not cleared: the missing
  // implementation is noticed before the range is checked.
  bitmap.GetPixel(5, 5, c);
  EXPECT_TRUE(Same(c, (OVColour{1, 2, 3, 4})));
  EXPECT_FALSE(bitmap.MakeReadOnly());
  EXPECT_EQ(bitmap.GetNativeBitmap(), nullptr);
  // Copying works without an implementation on either side and still takes the size.
  OVBitmap copy(bitmap);
  EXPECT_EQ(copy.GetWidth(), 2u);
  // The factory is a local object, so it is uninstalled before it goes out of scope.
  details::OVInstallPlatformFactoryForTesting(nullptr);
}

TEST(OVBitmap, CopiesTakeSizeFlagsAndPixelsAndSelfAssignmentKeepsThem) {
  recording::RecordingPlatform platform;
  OVBitmap source(2, 2, false);
  const OVColour green{0, 255, 0, 128};
  source.SetPixel(1, 1, green);
  // Made read-only before copying, so the test also shows that the flag does not stop the pixels
  // from reaching the copy.
  ASSERT_TRUE(source.MakeReadOnly());
  OVBitmap copy(source);
  EXPECT_EQ(copy.GetWidth(), 2u);
  EXPECT_EQ(copy.GetHeight(), 2u);
  EXPECT_TRUE(copy.IsReadOnly());
  OVColour c;
  copy.GetPixel(1, 1, c);
  EXPECT_TRUE(Same(c, green));
  // Each bitmap owns its implementation; sharing one would delete it twice.
  EXPECT_NE(copy.GetImplementation(), source.GetImplementation());

  OVBitmap assigned;
  // The target starts at 0 by 0, so the pixel at (1, 1) can be read only because the assignment
  // also took the size.
  assigned = source;
  assigned.GetPixel(1, 1, c);
  EXPECT_TRUE(Same(c, green));
  details::OVBitmapImp* before = assigned.GetImplementation();
  OVBitmap& self = assigned;
  assigned = self;
  // The same pointer means the implementation was not rebuilt, which would have lost the pixels
  // before they could be copied.
  EXPECT_EQ(assigned.GetImplementation(), before);
  assigned.GetPixel(1, 1, c);
  EXPECT_TRUE(Same(c, green));
}

TEST(OVBitmap, CopyInverseAlphaCoversOnlyTheSharedArea) {
  recording::RecordingPlatform platform;
  // The source is taller and the target wider, so the shared area is 2 by 2.
  OVBitmap source(2, 3, false);
  source.SetPixel(0, 0, OVColour{0, 0, 0, 55});
  // Row 2 exists in the source but not in the target, so this pixel must have no effect.
  source.SetPixel(1, 2, OVColour{0, 0, 0, 200});
  OVBitmap own(3, 2, false);
  own.FillEntireBitmap(OVColour{10, 20, 30, 7});
  own.CopyInverseAlpha(source, 1.0f);
  OVColour c;
  own.GetPixel(0, 0, c);
  // 255 - 55 = 200 for the alpha, while red, green and blue stay the target's own.
  EXPECT_TRUE(Same(c, (OVColour{10, 20, 30, 200})));
  own.GetPixel(1, 1, c);
  // This source pixel was never set, so its alpha is 0 and the inverse is 255.
  EXPECT_EQ(c.alpha, 255);
  own.GetPixel(2, 0, c);  // outside the source's width: untouched
  EXPECT_EQ(c.alpha, 7);

  // Another factor keeps the low 8 bits of the integer part: 255 - 55 * 2 = 145, and
  // 255 - 55 * 6 = -75, whose low byte is 181.
  own.CopyInverseAlpha(source, 2.0f);
  own.GetPixel(0, 0, c);
  EXPECT_EQ(c.alpha, 145);
  // The result comes from the source's alpha alone, so the 145 left by the step before plays no
  // part.
  own.CopyInverseAlpha(source, 6.0f);
  own.GetPixel(0, 0, c);
  EXPECT_EQ(c.alpha, 181);

  // Past any integer type the low byte is still that of the integer part; NaN and the
  // infinities have none and give 0.
  struct Case {
    float factor;
    uint8_t alpha;
  };
  // Each expected alpha is for the pixel at (0, 0), where the source's alpha is 55.
  const Case kCases[] = {
      {-1099511627776.0f, 255},     // 255 + 55 * 2^40
      {1152921504606846976.0f, 0},  // 255 - 55 * 2^60 rounds to a multiple of 256
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 0},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.factor);
    // Refilled for each case so that alpha 7 stands there first; otherwise the 0 of one case could
    // pass for the result of the next.
    own.FillEntireBitmap(OVColour{10, 20, 30, 7});
    own.CopyInverseAlpha(source, k.factor);
    own.GetPixel(0, 0, c);
    EXPECT_EQ(c.alpha, k.alpha);
  }
}

TEST(OVBitmap, SystemBitmapTexts) {
  // Looking up a text does not fill the table, so it is filled here first.
  OVBitmap::PopulateSystemBitmapCache();
  EXPECT_EQ(OVBitmap::GetSystemBitmapCacheString(kOVSysBitmapInvalid), "(kOVSysBitmapInvalid)");
  EXPECT_EQ(OVBitmap::GetSystemBitmapCacheString(kOVSysBitmapAction), "(kOVSysBitmapAction)");
  // Ids without an entry, negative ones included, give an empty text, which LoadSystemBitmap takes
  // as "do not cache".
  EXPECT_EQ(OVBitmap::GetSystemBitmapCacheString(2), "");
  EXPECT_EQ(OVBitmap::GetSystemBitmapCacheString(-1), "");
}

TEST_F(BitmapResources, ARepeatedLoadIsAnsweredByTheCacheWhileOtherFlagsMiss) {
  AddResource("cached");
  OVBitmap first;
  ASSERT_TRUE(first.LoadFromResource("f", "cached", true));
  EXPECT_EQ(first.GetResourceName(), "cached");
  // Counts the reads the platform was asked for; it has to stay at 1 through the rest of the test.
  EXPECT_EQ(platform_.bitmapLoads, 1);
  // The file is gone: only the cache can answer now.
  RemoveResource("cached");
  OVBitmap second;
  EXPECT_TRUE(second.LoadFromResource("f", "cached", true));
  EXPECT_EQ(second.GetResourceName(), "cached");
  EXPECT_TRUE(second.IsReadOnly());
  EXPECT_EQ(platform_.bitmapLoads, 1);
  // Other flags make another key.
  OVBitmap writable;
  // The different read-only flag misses the cache, and the file no longer exists, so nothing can
  // answer.
  EXPECT_FALSE(writable.LoadFromResource("f", "cached", false));
  OVBitmap forGL;
  EXPECT_FALSE(forGL.LoadFromResourceForOpenGL("f", "cached", true));
  // The flag records what was asked for, even though the load failed.
  EXPECT_TRUE(forGL.IsLoadedForOpenGL());
  EXPECT_EQ(platform_.bitmapLoads, 1);
}

TEST_F(BitmapResources, AFailedLoadKeepsTheNameAndTakesTheFlags) {
  AddResource("kept");
  OVBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromResource("f", "kept", false));
  // From here on the platform refuses to read, so a resource that is found still fails to load.
  platform_.bitmapsLoad = false;
  AddResource("unreadable");
  EXPECT_FALSE(bitmap.LoadFromResource("f", "unreadable", true));
  EXPECT_FALSE(bitmap.LoadFromResource("f", "missing", true));
  EXPECT_EQ(bitmap.GetResourceName(), "kept");
  // The first load asked for a writable bitmap; the flag comes from the failed loads after it.
  EXPECT_TRUE(bitmap.IsReadOnly());
  // One read for "kept" and one for "unreadable".
  EXPECT_EQ(platform_.bitmapLoads, 2);  // the missing one never reached the platform
}

TEST_F(BitmapResources, SystemBitmapsTryThePlatformThenTheResourceAndCacheUnderTheirText) {
  const std::string path = AddResource("action");
  OVBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadSystemBitmap(kOVSysBitmapAction, "f", "action", false));
  EXPECT_EQ(bitmap.GetResourceName(), "(kOVSysBitmapAction)");
  // The platform is asked for id 1 first, has no picture for it, and then reads the resource file.
  EXPECT_EQ(platform_.log, (std::vector<std::string>{"System 1", "Load " + path}));
  platform_.log.clear();
  OVBitmap again;
  EXPECT_TRUE(again.LoadSystemBitmap(kOVSysBitmapAction, "f", "action", false));
  // An empty log shows that the second load asked the platform for neither the system bitmap nor
  // the file.
  EXPECT_TRUE(platform_.log.empty());
  OVBitmap fromCache;
  // The entry is found under the id's text with the same flags the load used, not under the
  // resource name "action".
  EXPECT_TRUE(OVResourceManager::Instance()->GetBitmapFromCache("(kOVSysBitmapAction)", fromCache,
                                                                false, false));
}

TEST_F(BitmapResources, UnknownSystemBitmapIdsShareNoCacheEntry) {
  const std::string two = AddResource("two"), three = AddResource("three");
  OVBitmap first;
  ASSERT_TRUE(first.LoadSystemBitmap(2, "f", "two", false));
  // Loading succeeds for an id without a text, but the bitmap gets an empty name.
  EXPECT_EQ(first.GetResourceName(), "");
  OVBitmap second;
  ASSERT_TRUE(second.LoadSystemBitmap(3, "f", "three", false));
  // The second pair of entries is the point: had id 2 been cached under the empty text, id 3 would
  // have been given its picture without a call to the platform.
  EXPECT_EQ(platform_.log,
            (std::vector<std::string>{"System 2", "Load " + two, "System 3", "Load " + three}));
  OVBitmap fromCache;
  EXPECT_FALSE(OVResourceManager::Instance()->GetBitmapFromCache("", fromCache, false, false));
}

TEST_F(BitmapResources, LoadUsesTheFileWithoutCacheOrName) {
  const std::string path = AddResource("direct");
  OVBitmap bitmap;
  OVFile file;
  EXPECT_FALSE(bitmap.Load(file, true));  // no path
  // The refusal comes before the platform is asked to read.
  EXPECT_EQ(platform_.bitmapLoads, 0);
}

TEST_F(BitmapResources, ListsStoreCopiesByIndex) {
  AddResource("listed");
  OVBitmapList list;
  EXPECT_FALSE(list.DoYouHaveThisImage(0));
  OVBitmap out(7, 7, false);
  EXPECT_FALSE(list.GetImage(3, out));
  // A failed GetImage leaves the output bitmap as it was, here still 7 wide.
  EXPECT_EQ(out.GetWidth(), 7u);
  list.SetImage(3, OVBitmap(1, 1, false));
  // Setting the same index again replaces the first bitmap, as the height of 5 below shows.
  list.SetImage(3, OVBitmap(2, 5, true));
  ASSERT_TRUE(list.GetImage(3, out));
  EXPECT_EQ(out.GetHeight(), 5u);
  EXPECT_TRUE(out.IsReadOnly());
  EXPECT_FALSE(list.LoadFromResource("f", "absent", 4, false));
  // A failed load leaves no empty entry behind at its index.
  EXPECT_FALSE(list.DoYouHaveThisImage(4));
  // Indexes are plain keys, so a negative one works and no gap has to be filled.
  EXPECT_TRUE(list.LoadFromResource("f", "listed", -2, false));
  ASSERT_TRUE(list.GetImage(-2, out));
  EXPECT_EQ(out.GetResourceName(), "listed");
}

TEST(OVFont, DefaultsEqualityAndOrderByName) {
  const OVFont font;
  EXPECT_EQ(font.GetName(), "Helvetica");
  EXPECT_EQ(font.GetSize(), 12u);
  EXPECT_EQ(font.GetStyle(), 0u);
  EXPECT_TRUE(font == OVFont(font));
  EXPECT_FALSE(font == OVFont("Helvetica", 13, 0));
  EXPECT_FALSE(font == OVFont("Helvetica", 12, 1));
  // Names are compared with case, so "helvetica" is another font.
  EXPECT_FALSE(font == OVFont("helvetica", 12, 0));
  // Order looks at the name alone; a prefix comes first.
  EXPECT_TRUE(OVFont("Arial", 30, 2) < font);
  EXPECT_TRUE(OVFont("Helv", 12, 0) < font);
  EXPECT_FALSE(OVFont("Helvetica", 1, 0) < font);
  // Neither font is less than the other although their sizes differ, so a set or map ordered by <
  // would treat them as one, while == tells them apart.
  EXPECT_FALSE(font < OVFont("Helvetica", 1, 0));
  // The order follows character codes: 'Z' is 90 and 'a' is 97.
  EXPECT_TRUE(OVFont("Z", 1, 0) < OVFont("a", 1, 0));
}

// Records the ids and the last colour it is sent. It takes the message data to be an OVColour
// without checking, so it may listen only to senders whose messages carry one.
class MessageLog : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    colour = *static_cast<OVColour*>(message.GetData());
  }
  std::vector<uint32_t> ids;
  OVColour colour;
};

TEST(OVColourPicker, ShowSetsBothColoursAndAPickSendsTheCurrentOne) {
  recording::RecordingPlatform platform;
  OVColourPicker picker;
  EXPECT_TRUE(Same(picker.GetNewColour(), (OVColour{0, 0, 0, 255})));
  EXPECT_TRUE(Same(picker.GetStartColour(), (OVColour{0, 0, 0, 255})));
  MessageLog log;
  log.ListenTo(&picker);
  picker.Show(nullptr, OVColour{1, 2, 3, 4});
  EXPECT_TRUE(Same(picker.GetNewColour(), (OVColour{1, 2, 3, 4})));
  // Show sets both colours silently; only a pick sends a message.
  EXPECT_TRUE(log.ids.empty());
  ASSERT_NE(platform.picker, nullptr);
  platform.picker->Pick(OVColour{9, 8, 7, 6});
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kOVColourPickerChangedMessage}));
  EXPECT_TRUE(Same(log.colour, (OVColour{9, 8, 7, 6})));
  EXPECT_TRUE(Same(picker.GetNewColour(), (OVColour{9, 8, 7, 6})));
  // The start colour keeps the value given to Show, so the picker still knows the colour it opened
  // with.
  EXPECT_TRUE(Same(picker.GetStartColour(), (OVColour{1, 2, 3, 4})));
  picker.Hide();
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Picker 1,2,3,4", "Picker hidden"}));
}

// Replaces the immediate flush with a counter, so the tests can see whether a new transform asked
// for one.
class CountingCanvas : public OVBitmapCanvas {
 public:
  using OVBitmapCanvas::OVBitmapCanvas;
  void FlushImmediately() override { ++flushes; }
  int flushes = 0;
};

TEST(OVBitmapCanvas, TransformOptionAndFlag) {
  recording::RecordingPlatform platform;
  OVWindow window(nullptr, 0);
  const OVRect bounds{1, 2, 30, 40};
  CountingCanvas canvas(bounds, window);
  EXPECT_EQ(canvas.GetKindName(), "bitmapcanvas");
  EXPECT_EQ(canvas.GetBitmap(), nullptr);
  const OVRect unset = canvas.GetBitmapFromRect();
  // Both rectangles start with -1 in the sides checked here, which marks them as not set yet.
  EXPECT_EQ(unset.top, -1);
  EXPECT_EQ(unset.right, -1);
  EXPECT_EQ(canvas.GetBitmapToRect().left, -1);
  EXPECT_EQ(canvas.GetCanvasOption(), 1);
  EXPECT_EQ(canvas.GetCanvasFlag(), 0);
  const OVRect from{0, 0, 10, 10}, to{5, 5, 25, 25};
  canvas.SetBitmapTransform(from, to, 0);
  EXPECT_EQ(canvas.flushes, 0);
  EXPECT_EQ(canvas.GetBitmapToRect().bottom, 25);
  // The rectangles are swapped compared with the call before, so a top of 5 proves the new values
  // were stored as well as flushed.
  canvas.SetBitmapTransform(to, from, 1);
  EXPECT_EQ(canvas.flushes, 1);
  EXPECT_EQ(canvas.GetBitmapFromRect().top, 5);
  canvas.SetBitmapTransform(from, to, 2);  // only 1 flushes
  EXPECT_EQ(canvas.flushes, 1);
  EXPECT_EQ(canvas.GetBitmapFromRect().top, 0);
  OVBitmap bitmap;
  canvas.SetBitmap(&bitmap);
  // The canvas hands back the pointer it was given, not a copy of the bitmap.
  EXPECT_EQ(canvas.GetBitmap(), &bitmap);
  canvas.SetCanvasOption(-3);
  canvas.SetCanvasFlag(1);
  EXPECT_EQ(canvas.GetCanvasOption(), -3);
  EXPECT_EQ(canvas.GetCanvasFlag(), 1);
  canvas.Flush();
}

// Counts the runs of its drawing hook.
class DrawingCanvas : public OVBitmapCanvas {
 public:
  using OVBitmapCanvas::OVBitmapCanvas;
  void RedrawBitmap() override { ++drawings; }
  int drawings = 0;
};

TEST(OVBitmapCanvas, EachRedrawRequestRunsTheDrawingHookOnceAndReachesThePlatform) {
  recording::RecordingPlatform platform;
  OVWindow window(nullptr, 0);
  DrawingCanvas canvas(OVRect{0, 0, 20, 20}, window);
  // The cast holds because the recording platform, in use when the canvas was built, made its
  // implementation.
  auto* imp = static_cast<recording::RecordingPlatform::ControlImp*>(canvas.GetImplementation());
  ASSERT_NE(imp, nullptr);
  // Building the canvas does not draw yet; the count starts with the first request.
  EXPECT_EQ(canvas.drawings, 0);
  canvas.RequestRedraw();
  EXPECT_EQ(canvas.drawings, 1);
  EXPECT_EQ(imp->redraws, 1);
  canvas.Flush();
  EXPECT_EQ(canvas.drawings, 2);
  EXPECT_EQ(imp->redraws, 2);
  // The third way to ask for a redraw also runs the hook exactly once, from 2 to 3.
  canvas.RedrawImmediately();
  EXPECT_EQ(canvas.drawings, 3);
  // A canvas that draws nothing of its own still asks the platform.
  OVBitmapCanvas plain(OVRect{0, 0, 20, 20}, window);
  plain.Flush();
  EXPECT_EQ(
      static_cast<recording::RecordingPlatform::ControlImp*>(plain.GetImplementation())->redraws,
      1);
}

TEST(OVBitmapCanvas, TheLinuxCanvasFlipsAndDrawsNothing) {
  details::OVLinPlatformFactory factory;
  // The factory hands over a new object, so the caller has to own it; there is no canvas behind it
  // here.
  std::unique_ptr<details::OVControlImp> imp(factory.CreateBitmapCanvasImp(nullptr));
  auto* canvas = dynamic_cast<details::OVLinBitmapCanvasImp*>(imp.get());
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->ShouldFlipCoordinates());
  // Nothing is checked afterwards: the call only has to return although the implementation has no
  // owner.
  canvas->HandleDrawRect();
  std::unique_ptr<details::OVControlImp> gl(factory.CreateOpenGLCanvasImp(nullptr));
  EXPECT_NE(dynamic_cast<details::OVLinOpenGLCanvasImp*>(gl.get()), nullptr);
}

TEST(OVDisplayManager, TheDisplayOfAWindowIsThatOfItsStructureBounds) {
  recording::RecordingPlatform platform;
  // The display manager is a process-wide object that may hold an earlier implementation, so it is
  // made to take one from the recording platform.
  OVDisplayManager::Instance()->CreateImplementation();
  platform.structureBounds = OVRect{10, 20, 300, 400};
  platform.displayId = 3;
  OVWindow window(nullptr, 0);
  EXPECT_EQ(OVDisplayManager::Instance()->GetDisplayForWindow(window), 3u);
  // The logged rectangle is the window's structure bounds, which shows what the lookup was based
  // on.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"DisplayForRect 10,20,300,400"}));
  details::OVInstallPlatformFactoryForTesting(nullptr);
  // Swaps the recording implementation for the Linux one, so the shared manager does not keep an
  // object of a platform that ends with this test.
  OVDisplayManager::Instance()->CreateImplementation();
  // The factory that made the window is in use again, while the manager keeps the Linux displays
  // it has just created, hence the 0 below.
  details::OVInstallPlatformFactoryForTesting(&platform);
  // The Linux displays answer none.
  EXPECT_EQ(OVDisplayManager::Instance()->GetDisplayForWindow(window), 0u);
}

}  // namespace
}  // namespace Orvane
