// The application's core factory.
#include "lvlib/app/lvd_core_factory.h"

#include "lvlib/animation/animation_pane_manager.h"
#include "lvlib/app/core.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/app/library_manager.h"
#include "lvlib/app/lvd_application.h"
#include "lvlib/app/param_view_manager.h"
#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/bindings/custom_input_binding_parser.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/library/ls_preview_bitmap_cache.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/preview/gl_texture_data_cache.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/view3d/measure_manager.h"
#include "lvlib/view3d/navigation_manager.h"
#include "lvlib/view3d/preview_window_manager.h"
#include "orvane/core/singleton.h"
#include "orvane/undo/undo_manager.h"

namespace {

// Fills the singleton slots with creators, so that later Instance() calls make the application's
// own classes. Constructing the factory walks a fixed table and runs each row's installer, which
// puts a heap-allocated creator into a slot that then owns it. Most rows use the standard
// installer; the undo manager goes through the factory's own method, because its slot belongs to
// the framework's class. The application's creator is not in the table and is installed only when
// CreateApplication is called.
void InstallUndoManager(LVDCoreFactory& factory) { factory.CreateUndoManager(); }

// One creator installs both: the cache serves the manager's item previews.
void InstallLibraryManager(LVDCoreFactory& factory);

// The standard creator of a singleton class; the slot owns it.
template <class T>
void InstallStandard(LVDCoreFactory&) {
  // Replaces whatever creator the slot held. No T is made here, so the table's order fixes the
  // order of installation, not of construction.
  Orvane::OVSingleton<T>::SetInstanceFunc(new Orvane::OVSingletonInstanceFunc<T>());
}

// Each class joins its row, with an installer, when its subsystem is added to the application.
const LVDSingletonCreatorTable kSingletonCreators = {{
    {"CreateCore", "LV2Core", nullptr, &InstallStandard<LV2Core>},
    {"CreatePreferencesManager", "LV2PreferencesManager", nullptr,
     [](LVDCoreFactory&) { LV2InstallPreferencesManagerCreator(); }},
    {"CreateContentPathManager", "LV2ContentPathManager", nullptr,
     &InstallStandard<LV2ContentPathManager>},
    {"CreateInputBindingManager", "LV2InputBindingManager", nullptr,
     &InstallStandard<LV2InputBindingManager>},
    {"CreateSecondaryWindowManager", "LV2SecondaryWindowManager", nullptr,
     &InstallStandard<LV2SecondaryWindowManager>},
    {"CreateErrorsWarningManager", "LV2ErrorsWarningsManager", nullptr,
     &InstallStandard<LV2ErrorsWarningsManager>},
    {"CreateRecentlyOpenedFilesManager", "LV2RecentlyOpenedFilesManager", nullptr,
     &InstallStandard<LV2RecentlyOpenedFilesManager>},
    {"CreateNavigationManager", "LV2NavigationManager", nullptr,
     &InstallStandard<LV2NavigationManager>},
    {"CreateUndoManager", "LV2UndoManager", nullptr, &InstallUndoManager},
    {"CreateCustomInputBindingParser", "LV2CustomInputBindingParser", nullptr,
     &InstallStandard<LV2CustomInputBindingParser>},
    {"CreatePaintManager", "LV2PaintManager", nullptr, &InstallStandard<LV2PaintManager>},
    {"CreateIconManager", "LV2IconManager", nullptr, &InstallStandard<LV2IconManager>},
    {"CreateMeasureManager", "LV2MeasureManager", nullptr, &InstallStandard<LV2MeasureManager>},
    {"CreateAnimationPaneManager", "apAnimationPaneManager", nullptr,
     &InstallStandard<apAnimationPaneManager>},
    {"CreatePreviewWindowManager", "apPreviewWindowManager", nullptr,
     &InstallStandard<apPreviewWindowManager>},
    {"CreateLibraryManager", "apLibraryManager", "apLSPreviewBitmapCache", &InstallLibraryManager},
    {"CreateGLTextureDataCache", "apGLTextureDataCache", nullptr,
     &InstallStandard<apGLTextureDataCache>},
    {"inline", "LV2ParamViewManager", nullptr, &InstallStandard<LV2ParamViewManager>},
}};

// Fills two slots from one row, which is why that row also names a second class. The factory is
// only passed along; the standard installer does not use it.
void InstallLibraryManager(LVDCoreFactory& factory) {
  InstallStandard<apLibraryManager>(factory);
  InstallStandard<apLSPreviewBitmapCache>(factory);
}

}  // namespace

// Installers receive the factory while it is still being constructed. The virtual
// CreateUndoManager they may call therefore resolves to this class's version, even when a further
// derived factory is being built.
LVDCoreFactory::LVDCoreFactory() {
  for (const LVDSingletonCreatorRow& row : kSingletonCreators)
    if (row.install != nullptr) row.install(*this);
}

// The factory keeps no pointers to its creators; the slots own them, so they stay installed after
// it is gone.
LVDCoreFactory::~LVDCoreFactory() = default;

// The slot is that of the framework's OVApplication, but the creator makes an LVDApplication, so
// framework code gets this class through the base type. The slot owns the returned pointer: the
// caller must not delete it.
Orvane::OVSingletonInstanceFuncBase<Orvane::OVApplication>* LVDCoreFactory::CreateApplication() {
  auto* func = new Orvane::OVSingletonInstanceFunc<Orvane::OVApplication, LVDApplication>();
  Orvane::OVSingleton<Orvane::OVApplication>::SetInstanceFunc(func);  // frees the one before
  return func;
}

// Runs from the constructor's table walk and again from CreateCoreObjects. The second run frees
// the first creator, so a pointer kept from the first would dangle.
Orvane::OVSingletonInstanceFuncBase<Orvane::OVUndoManager>* LVDCoreFactory::CreateUndoManager() {
  auto* func = new Orvane::OVSingletonInstanceFunc<Orvane::OVUndoManager, LV2UndoManager>();
  Orvane::OVSingleton<Orvane::OVUndoManager>::SetInstanceFunc(func);
  return func;
}

const LVDSingletonCreatorTable& LVDCoreFactory::SingletonCreators() { return kSingletonCreators; }
