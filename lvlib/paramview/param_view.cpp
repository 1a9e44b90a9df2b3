// The parameter view: its contents built by the layout builder, its header buttons, the
// editor refreshes and its life with the node.
#include "lvlib/paramview/param_view.h"

#include "lvlib/app/core.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/app/param_view_manager.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/paramview/anim_button.h"
#include "lvlib/paramview/gui_layout_builder.h"
#include "lvlib/paramview/param_floater.h"
#include "lvlib/paramview/param_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/scene/atmos_shader.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace {

// The pane starts at the top left, one pixel square, until its contents are built.
const Orvane::OVRect kStartBounds{0, 0, 1, 1};

Orvane::OVRect Rect(int left, int top, int width, int height) {
  return Orvane::OVRect{top, left, top + height, left + width};
}

Orvane::OVMenuItem ActionItem(const char* text, uint32_t id) {
  Orvane::OVMenuItem item;
  item.SetText(text);
  item.SetItemID(id);
  return item;
}

}  // namespace

apParamView::apParamView(apApplicationWindow* owner, nxBase* node, Orvane::OVControl* container,
                         Orvane::OVWindow& window, bool floating)
    : Orvane::OVPane(kStartBounds, window, 0),
      owner_(owner),
      node_(nullptr),
      floating_(floating),
      rememberFloaterPosition_(floating) {
  if (container)
    SetContainer(container);
  else
    SetContainer(&window);
  SetNode(node);
}

apParamView::apParamView(apApplicationWindow* owner, nxBase* node, bool floating)
    : owner_(owner), node_(node), floating_(floating), rememberFloaterPosition_(floating) {}

apParamView::~apParamView() {
  if (owner_)
    if (apParamFloaterList* floaters = owner_->GetParamFloaterList()) floaters->Remove(this);
  Unbind();
  // A view the manager never took (or already let go) must not end another view's entry.
  if (node_ && owner_ && LV2ParamViewManager::Instance()->GetParamView(node_) == this)
    owner_->ForgetParamView(node_);
  FreeWidgets();
}

void apParamView::Unbind() {
  if (!node_) return;
  // Always detached: a node left pointing at a gone report would call into freed memory.
  if (node_->ParamReport() == this) node_->DetachParamReport();
  StopListeningTo(node_);
  if (owner_ && owner_->GetNodeParamView(node_) == this) owner_->SetNodeParamView(node_, nullptr);
}

void apParamView::FreeWidgets() {
  for (apParamWidget* widget : widgets_)
    if (widget && !dynamic_cast<Orvane::OVControl*>(widget)) delete widget;
  widgets_.clear();
}

void apParamView::DestroyContents() {
  // The editors first: they still hear their controls until the pane goes.
  FreeWidgets();
  delete stayOpenButton_;
  stayOpenButton_ = nullptr;
  delete actionButton_;
  actionButton_ = nullptr;
  delete previewButton_;
  previewButton_ = nullptr;
  delete helpButton_;
  helpButton_ = nullptr;
  delete contentPane_;
  contentPane_ = nullptr;
}

void apParamView::SetNode(nxBase* node) {
  if (contentPane_) contentPane_->Hide();
  if (owner_)
    if (apParamFloaterList* floaters = owner_->GetParamFloaterList()) floaters->Remove(this);
  Unbind();
  node_ = node;
  DestroyContents();
  if (!node_ || !GetOwningWindow()) return;
  contentPane_ = new Orvane::OVPane(Rect(0, 0, 10, 10), *GetOwningWindow(), 0);
  contentPane_->SetContainer(this);
  BuildContents();
  if (!listeningToSelf_) {
    ListenTo(this);
    listeningToSelf_ = true;
  }
  node_->AttachParamReport(this);
}

bool apParamView::IsPreviewKind(nxBase* node) {
  if (!node) return false;
  if (node->IsTrue("is_shader") && !dynamic_cast<nxAtmosShader*>(node)) return true;
  return node->IsTrue("is_heightfield") || node->IsTrue("is_scene_maker");
}

void apParamView::BuildContents() {
  if (building_ || !node_ || !contentPane_) return;
  building_ = 1;
  Orvane::OVWindow* window = GetOwningWindow();
  const bool suspended = window && window->SuspendTabLoopCalculation();

  title_ = node_->Name().Str();
  if (node_->IsRegistered())
    title_ += std::string("    (") + node_->RegisteredClassDisplayName().Str() + ")";
  if (floating_ && window) window->SetTitle(title_);

  FreeWidgets();
  widgets_.assign(static_cast<size_t>(node_->NumParams()), nullptr);
  // The node's GUI enable notices arrive through ReceiveAMessage.
  ListenTo(node_);

  contentPane_->MakeWidthFixed(kContentWidth);
  contentPane_->SetWidth(kContentWidth);
  int height = -1;
  {
    apGUILayoutBuilder builder;
    builder.Layout(node_, contentPane_->GetBounds(), contentPane_, &widgets_);
    height = builder.GetTotalHeight();
  }
  if (floating_) {
    const int m = apMetric(1011, 20);
    contentPane_->MoveTo(0, m);
    if (height != -1) height += m;
  }
  if (height != -1) {
    contentPane_->SetHeight(height);
    contentPane_->SetMinimumHeight(height);
    contentPane_->SetMaximumHeight(32000);
  }

  const int a = apMetric(-9963, 10);
  const int W = kContentWidth;
  if (floating_ && window) {
    const int w = apMetric(1012, 20);
    stayOpenButton_ =
        new Orvane::OVPanelButton(Rect(W - a - w, 0, w, apMetric(1011, 20)),
                                  Orvane::kOVPanelButtonToggles, "&Stay Open", *window, 0);
    stayOpenButton_->SetContainer(this);
    ListenTo(stayOpenButton_);
  }

  const int R = W - a - apMetric(1014, 20);
  const bool preview = IsPreviewKind(node_);
  auto* menu = new Orvane::OVMenu();
  menu->AppendAMenuItem(ActionItem("Edit internal network", kApEditInternalNetwork));
  menu->AppendAMenuItem(ActionItem("Centre node in network", kApCentreNodeInNetwork));
  const int actionLeft =
      preview ? R - 2 * a - apMetric(1010, 20) - apMetric(1015, 20) : R - a - apMetric(1015, 20);
  actionButton_ = new Orvane::OVMenuPanelButton(
      Rect(actionLeft, a, apMetric(1015, 20), apMetric(1016, 20)), "", menu, 1, 0, *window, 0);
  actionButton_->SetContainer(contentPane_);
  actionButton_->SetTooltip("Perform an action");
  Orvane::OVBitmap icon;
  if (LV2IconManager::Instance()->GetIcon("action_gear", icon)) actionButton_->SetImage(icon);
  ListenTo(actionButton_);

  if (preview) {
    previewButton_ = new Orvane::OVPanelButton(
        Rect(R - a - apMetric(1010, 20), a, apMetric(1010, 20), apMetric(1009, 20)),
        Orvane::kOVPanelButtonNormal, "", *window, 0);
    previewButton_->SetContainer(contentPane_);
    if (LV2IconManager::Instance()->GetIcon("open_preview_window", icon))
      previewButton_->SetImage(icon);
    previewButton_->SetTooltip("Open shader preview in new window.");
    ListenTo(previewButton_);
  }

  helpButton_ = new Orvane::OVPanelButton(Rect(R, a, apMetric(1014, 20), apMetric(1013, 20)),
                                          Orvane::kOVPanelButtonNormal, "", *window, 0);
  helpButton_->SetContainer(contentPane_);
  if (LV2IconManager::Instance()->GetIcon("param_help_button", icon)) helpButton_->SetImage(icon);
  helpButton_->SetTooltip("Open online help for node in browser.");
  ListenTo(helpButton_);

  MakeWidthFixed(contentPane_->GetWidth());
  SetWidth(contentPane_->GetWidth());
  const int paneHeight = contentPane_->GetHeight();
  SetHeight(paneHeight);
  SetMinimumHeight(paneHeight);
  SetMaximumHeight(paneHeight);

  if (suspended && window) window->ResumeTabLoopCalculation(true);
  contentPane_->Show();
  building_ = 0;
}

void apParamView::OnObjectParamChanged(nxBase*, int paramIndex, nxBase* changer) {
  if (changer == nxWhoUser) return;
  if (paramIndex >= 0 && static_cast<size_t>(paramIndex) < widgets_.size())
    if (apParamWidget* widget = widgets_[static_cast<size_t>(paramIndex)])
      widget->UpdateFromParam();
}

void apParamView::OnObjectParamAnimChanged(nxBase* node, int paramIndex, nxBase* changer) {
  OnObjectParamChanged(node, paramIndex, changer);
}

void apParamView::OnObjectDestroy(nxBase*) { delete this; }

void apParamView::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (node_ && sender == node_) {
    int32_t index = 0;
    bool enable = false;
    if (apGuiEnableNotice(message, index, enable) && index >= 0 &&
        static_cast<size_t>(index) < widgets_.size())
      if (apParamWidget* widget = widgets_[static_cast<size_t>(index)]) {
        if (enable)
          widget->Enable();
        else
          widget->Disable();
      }
    return;
  }
  if (stayOpenButton_ && sender == stayOpenButton_ && id == Orvane::kOVActionMessage) {
    stayOpenButton_->Disable();
    pinned_ = 1;
    return;
  }
  if (sender == this && id == Orvane::kOVBoundsChangedMessage) {
    RememberBounds();
  } else if (actionButton_ && sender == actionButton_ && id == Orvane::kOVValueChangedMessage) {
    RunAction(actionButton_->GetMenuValueID());
    return;
  } else if (helpButton_ && sender == helpButton_ && id == Orvane::kOVActionMessage) {
    if (node_) LV2Core::Instance()->OpenHelpForNode(*node_);
    return;
  } else if (previewButton_ && sender == previewButton_ && id == Orvane::kOVActionMessage) {
    // A floating view's preview belongs to the window the floater stands over.
    Orvane::OVWindow* window = GetOwningWindow();
    Orvane::OVWindow* parent = floating_ && window ? window->GetParentWindow() : window;
    if (node_) LV2Core::Instance()->OpenShaderPreviewWindow(node_, parent);
    return;
  }
  Orvane::OVPane::ReceiveAMessage(sender, message);
}

void apParamView::RunAction(uint32_t id) {
  if (!node_) return;
  apNetworkView* view = LV2SecondaryWindowManager::Instance()->GetActiveNetworkView();
  if (!view) return;
  if (id == kApEditInternalNetwork)
    view->ShowNetwork(node_, nullptr, false);
  else if (id == kApCentreNodeInNetwork)
    view->GoToNode(node_, false);
}

void apParamView::RememberBounds() {
  const Orvane::OVRect b = GetBounds();
  if (boundsKnown_)
    for (int i = 0; i < 4; ++i) previousBounds_[i] = currentBounds_[i];
  currentBounds_[0] = b.top;
  currentBounds_[1] = b.left;
  currentBounds_[2] = b.right - b.left;
  currentBounds_[3] = b.bottom - b.top;
  if (!boundsKnown_) {
    for (int i = 0; i < 4; ++i) previousBounds_[i] = currentBounds_[i];
    boundsKnown_ = 1;
  }
}

void apParamView::FloaterMoved(int left, int top) {
  if (!rememberFloaterPosition_ || !owner_) return;
  if (apParamFloaterList* floaters = owner_->GetParamFloaterList())
    floaters->SetNextPosition(left, top);
}

void apParamView::PreferencesChanged() { apBuildKeyImages(); }
