// For the tests of the hub's and the managers' windows: a recording platform whose windows keep
// their titles and content rectangles and log what they are asked (with the window's address),
// and a main window with its project as the only main window.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/undo/undo_manager.h"
#include "orvane/core/core_factory.h"
#include "orvane/core/singleton.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window_manager.h"

namespace lvapptest {

class WindowPlatform : public Orvane::recording::RecordingPlatform {
 public:
  Orvane::details::OVWindowImp* CreateWindowImp(Orvane::OVWindow* owner) override {
    return new Imp(this, owner);
  }
  // Tab strips record the labels they are given, by tab.
  Orvane::details::OVControlImp* CreateTabStripControlImp(Orvane::OVControl* c) override {
    auto* imp = new LabelsImp(c);
    imp->tabs = tabsAgree;
    return imp;
  }
  class LabelsImp : public ControlImp {
   public:
    using ControlImp::ControlImp;
    void SetTabLabel(uint32_t tab, const std::string& text) override {
      labels[tab] = text;
      if (!firstLabels.count(tab)) firstLabels[tab] = text;
    }
    std::map<uint32_t, std::string> labels;
    std::map<uint32_t, std::string> firstLabels;
  };
  static std::string LabelOf(Orvane::OVControl& strip, uint32_t tab) {
    auto* imp = dynamic_cast<LabelsImp*>(strip.GetImplementation());
    if (!imp || !imp->labels.count(tab)) return "(none)";
    return imp->labels[tab];
  }
  // The label a tab was given first, before any relabelling.
  static std::string FirstLabelOf(Orvane::OVControl& strip, uint32_t tab) {
    auto* imp = dynamic_cast<LabelsImp*>(strip.GetImplementation());
    if (!imp || !imp->firstLabels.count(tab)) return "(none)";
    return imp->firstLabels[tab];
  }

  // The log entries of one window, in order ("Show", "BringToFront", "RequestClose",
  // "DrawAttention").
  std::vector<std::string> CallsOf(const Orvane::OVWindow* window) const {
    std::vector<std::string> calls;
    for (const auto& entry : windowCalls)
      if (entry.first == window) calls.push_back(entry.second);
    return calls;
  }
  std::vector<std::pair<const Orvane::OVWindow*, std::string>> windowCalls;

 private:
  class Imp : public Orvane::details::OVLinWindowImp {
   public:
    Imp(WindowPlatform* p, Orvane::OVWindow* owner) : p_(p), owner_(owner) {}
    void Show() override { p_->windowCalls.emplace_back(owner_, "Show"); }
    void BringToFront() override { p_->windowCalls.emplace_back(owner_, "BringToFront"); }
    void RequestClose() override { p_->windowCalls.emplace_back(owner_, "RequestClose"); }
    void DrawAttentionToWindow() override { p_->windowCalls.emplace_back(owner_, "DrawAttention"); }
    std::string CopyTitle() override { return title_; }
    void SetTitle(const std::string& title) override { title_ = title; }
    bool CreateNativeWindow(int32_t, uint32_t, const Orvane::OVRect& bounds,
                            const std::string& title, Orvane::OVWindow*) override {
      title_ = title;
      created_ = true;
      content_ = bounds;
      return true;
    }
    // As a platform would, the content is the rectangle the window was made with (or last
    // given); before creation the caller's rectangle is left as it is.
    void GetContentBounds(Orvane::OVRect& rect) override {
      if (created_) rect = content_;
    }
    void SetContentBounds(const Orvane::OVRect& rect) override {
      if (created_) content_ = rect;
    }

   private:
    WindowPlatform* p_;
    Orvane::OVWindow* owner_;
    std::string title_;
    bool created_ = false;
    Orvane::OVRect content_;
  };
};

// The platform may be another recording platform whose windows answer differently.
template <class Platform>
class MainWindowWorldOn : public ::testing::Test {
 protected:
  MainWindowWorldOn() {
    Orvane::OVSingleton<Orvane::OVUndoManager>::SetInstanceFunc(
        new Orvane::OVSingletonInstanceFunc<Orvane::OVUndoManager, LV2UndoManager>());
    apCommandLine = apCommandLineSettings();
    SetAsideMainWindows();
    window = std::make_unique<apApplicationWindow>(nullptr, 2, 15, Orvane::OVRect{}, "Main window");
    window->Create();
    project = firstProject_ = window->GetProject();
    project->SetName("Valley");
  }
  ~MainWindowWorldOn() override {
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
  // Leaves no main window until the next call or the test's end.
  void SetAsideMainWindows() {
    while (Orvane::OVWindow* main = windows->GetBaseMainWindow()) {
      if (main != window.get()) savedWindows.push_back(main);
      windows->RemoveMainWindow(main);
    }
  }
  void RestoreMainWindow() { windows->AddMainWindow(window.get()); }
  // A node of the class under the project, named; quietly, since creation prints.
  nxBase* Add(const char* className, const char* name) {
    testing::internal::CaptureStdout();
    nxBase* node = project->CreateChild(className);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(node, nullptr) << className;
    if (node) node->SetName(name);
    return node;
  }

  Platform platform;
  Orvane::OVWindowManager* windows = Orvane::OVWindowManager::Instance();
  std::vector<Orvane::OVWindow*> savedWindows;
  std::unique_ptr<apApplicationWindow> window;
  apProject* project = nullptr;

 private:
  apProject* firstProject_ = nullptr;
};

using MainWindowWorld = MainWindowWorldOn<WindowPlatform>;

}  // namespace lvapptest
