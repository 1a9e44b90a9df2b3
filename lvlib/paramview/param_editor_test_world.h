// For the tests of the parameter editors, the layout entries and the view: a recording platform
// whose edit fields keep their text colour and whose tab controls have a content area, a node
// with one parameter of each kind under a root that has a current frame, and a window with a
// container pane.
#pragma once

#include "lvlib/paramview/gui_layout_object.h"
#include "orvane/resources/metrics.h"

#include <gtest/gtest.h>

#include <string>

#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/nodes/param_report.h"
#include "orvane/controls/multiline_edit_text.h"
#include "orvane/controls/pane.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace lvparamtest {

class EditorPlatform : public Orvane::recording::RecordingPlatform {
 public:
  class TextImp : public ControlImp {
   public:
    using ControlImp::ControlImp;
    void SetTextColour(const Orvane::OVColour& c) override { colour = c; }
    Orvane::OVColour GetTextColour() override { return colour; }
    Orvane::OVColour GetDefaultTextColour() override { return {1, 2, 3, 255}; }
    Orvane::OVColour colour{1, 2, 3, 255};
  };
  class TabsImp : public ControlImp {
   public:
    using ControlImp::ControlImp;
    // A content area 10 in from each side, as a platform's tab control has.
    void GetTabContentRect(Orvane::OVRect& rect) override {
      rect = {10, 10, bounds.bottom - bounds.top - 10, bounds.right - bounds.left - 10};
    }
  };
  // Labels measure 8 pixels a character unless a test gives them a best size.
  class LabelImp : public ControlImp {
   public:
    using ControlImp::ControlImp;
    bool GetBestSize(Orvane::OVPoint& size) override {
      size = hasBestSize ? bestSize : Orvane::OVPoint(static_cast<int32_t>(8 * text.size()), 16);
      return true;
    }
  };
  Orvane::details::OVControlImp* CreateStaticTextControlImp(Orvane::OVControl* c) override {
    return new LabelImp(c);
  }
  Orvane::details::OVControlImp* CreateEditTextControlImp(Orvane::OVControl* c) override {
    return new TextImp(c);
  }
  Orvane::details::OVControlImp* CreateMultilineEditTextControlImp(
      Orvane::OVMultilineEditText* c) override {
    return new ControlImp(c);
  }
  Orvane::details::OVControlImp* CreateTabsControlImp(Orvane::OVControl* c) override {
    return new TabsImp(c);
  }

  static ControlImp* Imp(Orvane::OVControl* c) {
    return c ? dynamic_cast<ControlImp*>(c->GetImplementation()) : nullptr;
  }
  static Orvane::OVColour TextColour(Orvane::OVControl* c) {
    auto* imp = c ? dynamic_cast<TextImp*>(c->GetImplementation()) : nullptr;
    return imp ? imp->colour : Orvane::OVColour{};
  }
  // Bounds as left, top, width, height.
  static std::vector<int> Box(Orvane::OVControl* c) {
    const Orvane::OVRect r = c->GetBounds();
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  // Whether the last enabling call the menu (or a sub-menu) made for the command enabled it.
  static bool Enabled(Orvane::OVMenu* menu, uint32_t code, uint32_t number) {
    const Orvane::OVCommand command(code, number);
    if (const uint32_t position = menu->FindIndexFromCommand(command)) {
      auto* imp = dynamic_cast<Orvane::recording::MenuImp*>(menu->GetImplementation());
      return imp->LastEnabled(position);
    }
    for (uint32_t i = 1; i <= menu->CountMenuItems(); ++i) {
      Orvane::OVMenuItem item;
      menu->CopyMenuItem(menu->FindIDFromIndex(i), item);
      if (item.GetSubMenu() && item.GetSubMenu()->FindIDFromCommand(command, true))
        return Enabled(item.GetSubMenu().get(), code, number);
    }
    ADD_FAILURE() << "no item for command " << number;
    return false;
  }
  static std::string Text(Orvane::OVControl* c) {
    std::string text;
    c->GetText(text);
    return text;
  }
};

// A push button that counts its clicks.
class CountingButton : public nxGuiPushButton {
 public:
  CountingButton() { text_ = "Press"; }
  void OnClick() override { ++clicks; }
  int clicks = 0;
};

// The root of the edited nodes: it has the current frame.
class FrameRoot : public nxBase {
 public:
  FrameRoot() { Param(currentFrame, "current_frame", 0.0); }
  double currentFrame = 0.0;
};

// A node with one node link.
class LinkNode : public nxBase {
 public:
  LinkNode() { Param(link, "link", nxString()); }
  int Index(const char* name) const {
    int index = -1;
    FindParam(index, name);
    return index;
  }
  nxNodeLink link;
};

// A node with one parameter of each kind after the base declarations; the hints are its own.
class EditorNode : public nxBase {
 public:
  EditorNode() {
    menuHint.SetMenuItemTextAndValue(0, "Low", 10);
    menuHint.SetMenuItemTextAndValue(1, "Mid", 20);
    menuHint.SetMenuItemTextAndValue(2, "High", 30);
    rangeHint.SetParam("do_range", static_cast<unsigned char>(1), nxWhoSystem, true);
    rangeHint.SetParam("max_value", 40, nxWhoSystem, true);
    Param(count, "count", 1);
    Param(choice, "choice", 10, &menuHint);
    Param(ranged, "ranged", 5, &rangeHint);
    Param(amount, "amount", 0.5);
    Param(heading, "heading", 0.0);
    Param(position, "position", nxVector(1, 2, 3));
    Param(rotation, "rotation", nxVector(0, 0, 0));
    Param(flat, "flat", nx2Vector(3, 4));
    Param(colour, "colour", nxManRgb(0.2f, -0.9f, 0.5f));
    Param(text, "text", nxString("abc"));
    Param(flag, "flag", 0);
    Param(file, "file", nxString());
    PushButton(button, "press");
  }
  nxIntHint menuHint, rangeHint;
  int count = 0, choice = 0, ranged = 0;
  double amount = 0, heading = 0;
  nxVector position, rotation;
  nx2Vector flat;
  nxManRgb colour;
  nxString text;
  unsigned char flag = 0;
  nxFile file;
  CountingButton button;

  int Index(const char* name) const {
    int index = -1;
    EXPECT_TRUE(FindParam(index, name)) << name;
    return index;
  }
};

// Records the changers of the reported changes.
class ChangeCounter : public nxParamReport {
 public:
  void OnObjectParamChanged(nxBase*, int index, nxBase* changer) override {
    changes.push_back(index);
    changers.push_back(changer);
  }
  void OnObjectParamAnimChanged(nxBase*, int index, nxBase*) override {
    animChanges.push_back(index);
  }
  std::vector<int> changes, animChanges;
  std::vector<nxBase*> changers;
};

class EditorWorld : public ::testing::Test {
 protected:
  EditorWorld() {
    // The metrics a main window adds, back at the values the code falls back to, whatever an
    // earlier main window of this process added.
    for (const auto& [key, value] : std::initializer_list<std::pair<int32_t, int32_t>>{{1002, 20},
                                                                                       {1003, 20},
                                                                                       {1004, 20},
                                                                                       {1005, 20},
                                                                                       {1009, 20},
                                                                                       {1010, 20},
                                                                                       {1013, 20},
                                                                                       {1014, 20},
                                                                                       {1015, 20},
                                                                                       {1016, 20},
                                                                                       {1017, 10},
                                                                                       {1018, 150},
                                                                                       {1022, 10},
                                                                                       {1023, 10},
                                                                                       {1024, 26},
                                                                                       {1040, 160}})
      Orvane::OVMetrics::Instance()->AddMetric(Orvane::metric::OVMetricKey(key), value);
    apGUILayoutObject::ReloadMetrics();
    node.Init(&root, 1);
    node.SetName("edited");
    pane = new Orvane::OVPane(Orvane::OVRect{0, 0, 600, 470}, window, 0);
  }
  ~EditorWorld() override { node.DetachParamReport(); }

  EditorPlatform platform;
  Orvane::OVWindow window{nullptr, 4};
  Orvane::OVPane* pane = nullptr;  // the window's
  FrameRoot root;
  EditorNode node;
};

}  // namespace lvparamtest
