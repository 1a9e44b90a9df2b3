// For the undo tests: a settable clock, a main window with its project as the only main window,
// the application's undo manager installed and emptied, message boxes answered by the test, and
// a node class with one parameter of each value type that counts its change notices.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/undo/undo_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_push_button.h"
#include "orvane/core/core_factory.h"
#include "orvane/core/singleton.h"
#include "orvane/core/time_imp.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window_manager.h"

namespace lvundotest {

using lvapptest::RegisterBuiltInClassesOnce;
using lvapptest::RegisterTestClass;

inline constexpr char kNodeClass[] = "undo_test_node";
// The index of the first parameter a TypesNode declares.
inline unsigned int gFirstParam = 0;

// One parameter of each value type, a push button and a layout entry.
class TypesNode : public nxBase {
 public:
  TypesNode() {
    gFirstParam = static_cast<unsigned int>(NumParams());
    Param(i, "count", 0);
    Param(d, "height", 0.0);
    Param(v, "offset", nxVector());
    Param(c, "tint", nxManRgb());
    Param(s, "label", nxString());
    Param(p, "pointer", nxPtr());
    Param(b, "enabled", static_cast<unsigned char>(0));
    Param(f, "texture", nxString());
    Param(v2, "scale", nx2Vector());
    Param(fl, "weight", 0.0f);
    PushButton(button, "refresh");
    Gui(kNxGuiSeparator);
  }
  void OnParamChanged(int index, nxBase* changer) override {
    notices.push_back(index);
    nxBase::OnParamChanged(index, changer);
  }
  int i = 0;
  double d = 0.0;
  nxVector v;
  nxManRgb c;
  nxString s;
  nxPtr p = nullptr;
  unsigned char b = 0;
  nxFile f;
  nx2Vector v2;
  float fl = 0.0f;
  nxGuiPushButton button;
  std::vector<int> notices;
};

// The parameters above, in declaration order after the node's own; P gives the index.
enum Offset : unsigned int {
  kCount,
  kHeight,
  kOffset,
  kTint,
  kLabel,
  kPointer,
  kEnabled,
  kTexture,
  kScale,
  kWeight,
  kButton,
  kSeparator
};
inline unsigned int P(Offset offset) { return gFirstParam + offset; }

// Every OVSystemTime read from the platform answers gNow.
inline int64_t gNow = 1000000;

class ClockPlatform : public Orvane::recording::RecordingPlatform {
 public:
  Orvane::details::OVSystemTimeImp* CreateSystemTimeImp(Orvane::OVSystemTime*) override {
    return new Clock();
  }

 private:
  class Clock : public Orvane::details::OVSystemTimeImp {
   public:
    int64_t GetTheCurrentTime() override { return gNow; }
  };
};

class UndoWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestClass<TypesNode>(kNodeClass); }

  UndoWorld() {
    Orvane::OVSingleton<Orvane::OVUndoManager>::SetInstanceFunc(
        new Orvane::OVSingletonInstanceFunc<Orvane::OVUndoManager, LV2UndoManager>());
    manager = LV2UndoManager::Current();
    apCommandLine = apCommandLineSettings();
    apCommandLine.messageBoxesAllowed = 1;
    while (Orvane::OVWindow* window = windows->GetBaseMainWindow()) {
      savedWindows.push_back(window);
      windows->RemoveMainWindow(window);
    }
    // The size lvrender opens its main window at, so the panes get the room they have there.
    Orvane::OVRect bounds;
    Orvane::OVRectSetXYWidthHeight(bounds, 0, 10, 900, 545);
    window =
        std::make_unique<apApplicationWindow>(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
    window->Create();
    project = firstProject_ = window->GetProject();
    manager->SetUndoDisabled(0);
    manager->ClearUndoRedo();
    gNow = 1000000;
  }

  ~UndoWorld() override {
    manager->ClearUndoRedo();
    // A main window leaves its project behind, and with it its nodes in the process-wide
    // tables (the animation manager's among them): the projects of this test's windows go too.
    std::vector<apProject*> kept{firstProject_, project};
    if (window) kept.push_back(window->GetProject());
    window.reset();
    for (apProject* left : kept) apApplicationWindow::DestroyKeptProject(left);
    for (Orvane::OVWindow* saved : savedWindows) windows->AddMainWindow(saved);
    apCommandLine = apCommandLineSettings();
    Orvane::OVSingleton<Orvane::OVUndoManager>::SetStaticInstanceFunc(&Orvane::undoManagerFunc);
  }

  TypesNode* AddNode(nxBase* parent = nullptr) {
    return static_cast<TypesNode*>((parent ? parent : project)->CreateChild(kNodeClass));
  }

  // The answers the message boxes gave, in order, are recorded in platform.log.
  ClockPlatform platform;
  Orvane::OVWindowManager* windows = Orvane::OVWindowManager::Instance();
  std::vector<Orvane::OVWindow*> savedWindows;
  std::unique_ptr<apApplicationWindow> window;
  apProject* project = nullptr;
  LV2UndoManager* manager = nullptr;

 private:
  apProject* firstProject_ = nullptr;
};

}  // namespace lvundotest
