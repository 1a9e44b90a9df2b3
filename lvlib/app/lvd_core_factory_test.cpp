// Tests of the application's core factory: its singleton rows in order, and the application
// and undo manager creators that replace the framework's.
#include "lvlib/app/lvd_core_factory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "lvlib/app/icon_manager.h"
#include "lvlib/app/library_manager.h"
#include "lvlib/app/lvd_application.h"
#include "lvlib/app/param_view_manager.h"
#include "lvlib/bindings/custom_input_binding_parser.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/library/ls_preview_bitmap_cache.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "lvlib/undo/undo_manager.h"
#include "orvane/core/application.h"
#include "orvane/undo/undo_manager.h"

namespace {

using Orvane::OVApplication;
using Orvane::OVSingleton;
using Orvane::OVUndoManager;

// Checks which creators the factory puts into the process-wide singleton slots, and what those
// creators make. Several tests first put a marker creator into a slot, construct a factory and
// then expect the marker to be gone, which proves that the factory wrote to that slot. Others
// compare with the framework's own static creators, which are reinstalled after each test so that
// the application's classes do not leak into later ones.
class LVDCoreFactoryTest : public ::testing::Test {
 protected:
  // Later tests get the framework's own creators back.
  void TearDown() override { Orvane::OVCoreFactory().CreateCoreObjects(); }
};

// Each row is flattened to "creator singleton", with the second class added when there is one, so
// a single comparison covers names, order and row count. A new row needs its line here at the same
// position.
TEST_F(LVDCoreFactoryTest, ListsTheApplicationSingletonsInInstallationOrder) {
  const std::vector<std::string> expected = {
      "CreateCore LV2Core",
      "CreatePreferencesManager LV2PreferencesManager",
      "CreateContentPathManager LV2ContentPathManager",
      "CreateInputBindingManager LV2InputBindingManager",
      "CreateSecondaryWindowManager LV2SecondaryWindowManager",
      "CreateErrorsWarningManager LV2ErrorsWarningsManager",
      "CreateRecentlyOpenedFilesManager LV2RecentlyOpenedFilesManager",
      "CreateNavigationManager LV2NavigationManager",
      "CreateUndoManager LV2UndoManager",
      "CreateCustomInputBindingParser LV2CustomInputBindingParser",
      "CreatePaintManager LV2PaintManager",
      "CreateIconManager LV2IconManager",
      "CreateMeasureManager LV2MeasureManager",
      "CreateAnimationPaneManager apAnimationPaneManager",
      "CreatePreviewWindowManager apPreviewWindowManager",
      "CreateLibraryManager apLibraryManager apLSPreviewBitmapCache",
      "CreateGLTextureDataCache apGLTextureDataCache",
      "inline LV2ParamViewManager",
  };
  std::vector<std::string> got;
  for (const LVDSingletonCreatorRow& row : LVDCoreFactory::SingletonCreators()) {
    std::string text = std::string(row.creator) + " " + row.singleton;
    // The pointer is null for rows that install one class, and a null pointer must not be appended
    // to a string.
    if (row.alsoSingleton != nullptr) text += std::string(" ") + row.alsoSingleton;
    got.push_back(text);
  }
  EXPECT_EQ(got, expected);
}

// Looks at the two framework slots only: construction replaces the undo manager's creator and
// leaves the application's alone.
TEST_F(LVDCoreFactoryTest, ConstructionInstallsTheUndoManagerCreatorOnly) {
  // Gives a known starting point, with the framework's creators in both slots, before the factory
  // is built.
  Orvane::OVCoreFactory().CreateCoreObjects();
  auto* appFunc = OVSingleton<OVApplication>::GetInstanceFunc();
  LVDCoreFactory factory;
  EXPECT_NE(OVSingleton<OVUndoManager>::GetInstanceFunc(), &Orvane::undoManagerFunc);
  EXPECT_NE(OVSingleton<OVUndoManager>::GetInstanceFunc(), nullptr);
  // The application's creator waits for CreateCoreObjects.
  EXPECT_EQ(OVSingleton<OVApplication>::GetInstanceFunc(), appFunc);
  // A changed creator alone would not show what it makes; the cast confirms the application's
  // class behind the framework's type.
  EXPECT_NE(dynamic_cast<LV2UndoManager*>(OVUndoManager::Instance()), nullptr);
  EXPECT_EQ(OVUndoManager::Instance(), OVUndoManager::Instance());
}

TEST_F(LVDCoreFactoryTest, ConstructionInstallsTheInputBindingCreators) {
  using Manager = LV2InputBindingManager;
  using Parser = LV2CustomInputBindingParser;
  // Fetched before the creators are swapped, so there is an existing manager to compare with
  // afterwards.
  Manager* manager = Manager::Instance();
  // Static stand-ins: a creator the factory makes can never share their addresses.
  static Orvane::OVSingletonInstanceFunc<Manager> managerMarker;
  static Orvane::OVSingletonInstanceFunc<Parser> parserMarker;
  OVSingleton<Manager>::SetStaticInstanceFunc(&managerMarker);
  OVSingleton<Parser>::SetStaticInstanceFunc(&parserMarker);
  // Construction is the whole action under test; CreateCoreObjects is not needed for these rows.
  LVDCoreFactory factory;
  EXPECT_NE(OVSingleton<Manager>::GetInstanceFunc(), &managerMarker);
  EXPECT_NE(OVSingleton<Parser>::GetInstanceFunc(), &parserMarker);
  EXPECT_EQ(Manager::Instance(), manager);  // still the one manager
  EXPECT_NE(Parser::Instance(), nullptr);
  EXPECT_EQ(Parser::Instance(), Parser::Instance());
}

// Both slots get a marker because one row has to replace both; an installer that filled only the
// manager's slot would leave the cache's marker in place.
TEST_F(LVDCoreFactoryTest, TheLibraryRowInstallsTheManagerAndThePreviewCache) {
  using Cache = apLSPreviewBitmapCache;
  static Orvane::OVSingletonInstanceFunc<apLibraryManager> managerMarker;
  static Orvane::OVSingletonInstanceFunc<Cache> cacheMarker;
  OVSingleton<apLibraryManager>::SetStaticInstanceFunc(&managerMarker);
  OVSingleton<Cache>::SetStaticInstanceFunc(&cacheMarker);
  LVDCoreFactory factory;
  EXPECT_NE(OVSingleton<apLibraryManager>::GetInstanceFunc(), &managerMarker);
  EXPECT_NE(OVSingleton<Cache>::GetInstanceFunc(), &cacheMarker);
  EXPECT_NE(Cache::Instance(), nullptr);
  EXPECT_EQ(Cache::Instance(), Cache::Instance());
  EXPECT_NE(apLibraryManager::Instance(), nullptr);
  // The item map starts empty, keyed by 64 bits.
  using Items = std::decay_t<decltype(apLibraryManager::Instance()->Items())>;
  // Checked at compile time. The decay removes the reference and const from what Items() returns,
  // so that its key type can be named.
  static_assert(std::is_same_v<Items::key_type, uint64_t>);
  // The manager lives until the process ends, so a test in this program that adds items has to
  // take them out again.
  EXPECT_TRUE(apLibraryManager::Instance()->Items().empty());
}

// Replacing a creator must not produce a second manager: the pointer taken before the swap has to
// equal the one returned after it.
TEST_F(LVDCoreFactoryTest, TheContentPathRowReplacesAnEarlierCreatorKeepingTheOneManager) {
  using Manager = LV2ContentPathManager;
  Manager* manager = Manager::Instance();
  static Orvane::OVSingletonInstanceFunc<Manager> marker;
  OVSingleton<Manager>::SetStaticInstanceFunc(&marker);
  LVDCoreFactory factory;
  EXPECT_NE(OVSingleton<Manager>::GetInstanceFunc(), &marker);
  EXPECT_NE(OVSingleton<Manager>::GetInstanceFunc(), nullptr);
  EXPECT_EQ(Manager::Instance(), manager);
}

// The parameter view row is the last in the table, so its replaced marker also shows that
// construction walks the table to its end.
TEST_F(LVDCoreFactoryTest, TheIconAndParameterViewRowsInstallTheirCreators) {
  static Orvane::OVSingletonInstanceFunc<LV2IconManager> iconMarker;
  static Orvane::OVSingletonInstanceFunc<LV2ParamViewManager> viewMarker;
  OVSingleton<LV2IconManager>::SetStaticInstanceFunc(&iconMarker);
  OVSingleton<LV2ParamViewManager>::SetStaticInstanceFunc(&viewMarker);
  LVDCoreFactory factory;
  EXPECT_NE(OVSingleton<LV2IconManager>::GetInstanceFunc(), &iconMarker);
  EXPECT_NE(OVSingleton<LV2ParamViewManager>::GetInstanceFunc(), &viewMarker);
  EXPECT_NE(LV2IconManager::Instance(), nullptr);
  EXPECT_EQ(LV2ParamViewManager::Instance(), LV2ParamViewManager::Instance());
}

TEST_F(LVDCoreFactoryTest, CoreObjectsMakeTheApplicationAnLVDApplication) {
  LVDCoreFactory factory;
  // Installs the application's creator, which construction left out, and the undo manager's for
  // the second time.
  factory.CreateCoreObjects();
  EXPECT_NE(OVSingleton<OVApplication>::GetInstanceFunc(), &Orvane::appInstanceFunc);
  EXPECT_NE(OVSingleton<OVUndoManager>::GetInstanceFunc(), &Orvane::undoManagerFunc);
  // The application's own accessor and the framework's must lead to one undo manager, or the two
  // sides would record into separate histories.
  EXPECT_EQ(LV2UndoManager::Current(), OVUndoManager::Instance());
  LVDApplication* app = LVDApplication::GetInstance();
  // Stops the test on null, because the pointer is dereferenced below.
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app, OVApplication::Instance());
  EXPECT_EQ(LVDApplication::GetInstance(), app);
  EXPECT_EQ(app->GetApplicationName(), "Lumivale-4");
}

// With the framework's creators installed, the application is not an LVDApplication, and
// GetInstance answers null instead of a wrongly typed pointer. Callers have to allow for that.
TEST_F(LVDCoreFactoryTest, GetInstanceIsNullForAnotherApplicationClass) {
  Orvane::OVCoreFactory().CreateCoreObjects();
  EXPECT_EQ(LVDApplication::GetInstance(), nullptr);
}

}  // namespace
