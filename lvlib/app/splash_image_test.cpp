// Tests of the splash picture and the about box that shows it.
#include "lvlib/app/splash_image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lvlib/app/about_box.h"
#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/core/application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/window.h"

namespace {

// The five splash resources exist under a temporary base folder, but their loads fail: a
// failed load is never cached, so every composition asks the platform again.
class SplashTest : public ::testing::Test {
 protected:
  // The preferences are copied before a test can change them. With bitmapsLoad off, a load fails
  // even though the resource's file is found.
  SplashTest() : saved(Prefs()) { platform.bitmapsLoad = false; }
  ~SplashTest() override { Prefs() = saved; }
  void SetUp() override {
    lookup = dynamic_cast<Orvane::details::OVLinResManagerImp*>(
        Orvane::OVResourceManager::Instance()->GetImplementation());
    ASSERT_NE(lookup, nullptr);
    savedBase = lookup->GetBasePath();
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    base = std::filesystem::temp_directory_path() /
           ("lvsplash" + std::to_string(static_cast<long>(::getpid())));
    Orvane::OVApplication* application = Orvane::OVApplication::Instance();
    // Resources sit in a folder named after the application with .ovr added, then in Linux. With
    // no application the name is empty and the folder is just ".ovr".
    const std::filesystem::path folder =
        base / ((application ? application->GetApplicationName() : std::string()) + ".ovr") /
        "Linux";
    std::filesystem::create_directories(folder);
    // One character is enough content, as the files only have to exist.
    for (const char* name : {"splashc1", "splashc2", "splashc3", "splashc4", "splash_overlay"})
      std::ofstream(folder / (std::string(name) + ".tif")) << "x";
    lookup->SetBasePath(base.string() + "/");
  }
  // The lookup gets its old base path back before the temporary folder it pointed to is deleted.
  void TearDown() override {
    lookup->SetBasePath(savedBase);
    std::filesystem::remove_all(base);
  }
  // A reference to the manager's own data, so a test that assigns to it sets what ComposeSplash
  // reads next.
  static LV2PreferencesData& Prefs() { return LV2PreferencesManager::Instance()->GetPreferences(); }
  // The backgrounds asked for, in order.
  std::vector<std::string> Backgrounds() const {
    // Only log entries that start with "Load " count. The overlay drops out because
    // "splash_overlay" does not contain "splashc", and eight characters cover that stem and its
    // one digit.
    std::vector<std::string> names;
    for (const std::string& entry : platform.log) {
      const std::string::size_type at = entry.find("splashc");
      if (entry.rfind("Load ", 0) == 0 && at != std::string::npos)
        names.push_back(entry.substr(at, 8));
    }
    return names;
  }

  // Member order matters: the window is destroyed before the platform it was made under, and the
  // environment outlives them both.
  Orvane::testing::ScopedTestEnvironment environment;
  LV2PreferencesData saved;
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  Orvane::details::OVLinResManagerImp* lookup = nullptr;
  std::string savedBase;
  std::filesystem::path base;
};

// Ticker 1 gives 1 % 4 + 1 = 2, hence splashc2 first; ticker 4 wraps round to splashc1, and four
// compositions leave the ticker at 5.
TEST_F(SplashTest, FourSplashesFromTickerOneCycleTheBackgroundsAndAdvanceTheTicker) {
  Prefs().misc_splashTicker = 1;
  LV2SplashImage splash(Orvane::OVRect{0, 0, 340, 600}, window);
  for (int i = 0; i < 4; ++i) splash.ComposeSplash();
  EXPECT_EQ(Backgrounds(),
            (std::vector<std::string>{"splashc2", "splashc3", "splashc4", "splashc1"}));
  EXPECT_EQ(Prefs().misc_splashTicker, 5);
  // The ticker was saved.
  Prefs().misc_splashTicker = 0;
  // The value in memory was just set to 0, so a 5 after loading can only come from the saved
  // preferences.
  LV2PreferencesManager::Instance()->LoadPreferences();
  EXPECT_EQ(Prefs().misc_splashTicker, 5);
}

TEST_F(SplashTest, NegativeTickersStillNameOneOfTheFourBackgrounds) {
  struct Case {
    int32_t ticker;
    const char* name;
  };
  // For -6 the remainder is -2, adding 4 gives 2, and plus 1 names splashc3. INT32_MIN divides
  // evenly by 4 and so gives splashc1; the 4 is added to the remainder, not to the ticker, so
  // nothing overflows.
  const Case kCases[] = {{0, "splashc1"},  {3, "splashc4"},  {-1, "splashc4"},
                         {-4, "splashc1"}, {-6, "splashc3"}, {INT32_MIN, "splashc1"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.ticker);
    EXPECT_EQ(LV2SplashImage::BackgroundResourceFor(c.ticker), c.name);
  }
}

// ComposeSplash fills the background with opaque black before it tries to load, and that fill is
// what shows when both loads fail.
TEST_F(SplashTest, MissingResourcesLeaveABlackPictureAndTheTickerStillAdvances) {
  Prefs().misc_splashTicker = 7;
  LV2SplashImage splash(Orvane::OVRect{0, 0, 340, 600}, window);
  // The flag starts at 0, so the 1 seen later was set by ComposeSplash.
  EXPECT_EQ(splash.GetCanvasFlag(), 0);
  splash.ComposeSplash();
  EXPECT_EQ(Prefs().misc_splashTicker, 8);
  // The composed picture is shown with the canvas's display flag on.
  EXPECT_EQ(splash.GetCanvasFlag(), 1);
  const Orvane::OVBitmap* image = splash.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 600u);
  EXPECT_EQ(image->GetHeight(), 340u);
  const auto* pixels = dynamic_cast<const Orvane::recording::RecordingPlatform::BitmapImp*>(
      image->GetImplementation());
  ASSERT_NE(pixels, nullptr);
  // The first and last pixels stand for the whole picture.
  for (const Orvane::OVColour& c : {pixels->pixels.front(), pixels->pixels.back()}) {
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.alpha, 255);
  }
}

// One background in the log and a ticker moved from 2 to 3 show that Setup composes the splash
// exactly once.
TEST_F(SplashTest, TheAboutBoxPlacesAndComposesTheSplash) {
  Prefs().misc_splashTicker = 2;
  LV2AboutBox about(nullptr, "About", "Window");
  about.Setup();
  ASSERT_NE(about.GetSplash(), nullptr);
  const Orvane::OVRect bounds = about.GetSplash()->GetBounds();
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 600);
  EXPECT_EQ(bounds.bottom, 340);
  EXPECT_EQ(Backgrounds(), std::vector<std::string>{"splashc3"});
  EXPECT_EQ(Prefs().misc_splashTicker, 3);
}

TEST_F(SplashTest, TheAboutBoxTakesItsWindowFromItsDescriptionAndFitsTheSplash) {
  lvtest::ScopedShippedDescriptions shipped;
  // Made with new because closing it deletes it; the pointer must not be used after HandleClose.
  auto* about = new LV2AboutBox(nullptr, "AboutBox", "Window");
  about->Create();
  EXPECT_EQ(about->GetWindowType(), Orvane::OVWindow::kFloatingWindowType);
  const Orvane::OVRect& bounds = about->GetCreationBounds();
  EXPECT_EQ(bounds.right - bounds.left, 600);
  EXPECT_EQ(bounds.bottom - bounds.top, 340);
  ASSERT_NE(about->GetSplash(), nullptr);
  EXPECT_EQ(about->GetSplash()->GetBounds().right, 600);
  about->HandleClose();  // a closed window deletes itself

  // Without its description the box is not made at all.
  LV2AboutBox missing(nullptr, "NoSuchDescription", "Window");
  missing.Create();
  EXPECT_EQ(missing.GetSplash(), nullptr);
}

}  // namespace
