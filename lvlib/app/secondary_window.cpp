// The secondary view window: its tabs, their views and the deferred removal of closed views.
#include "lvlib/app/secondary_window.h"

#include <set>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/tab_strip.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/menu_manager.h"

namespace {

// Builds a window around a tab strip and fills each tab with a network view or a 3D preview. Tabs
// can be added by Setup, by menu commands and by messages from the views themselves. Two parallel
// lists, one of styles and one of views, describe the tabs: entry i belongs to tab i + 1, so both
// must change together with the strip. A view that asks to close is queued and its tab removed
// when a timer fires, unless it is the only view, in which case the whole window is asked to
// close.
constexpr uint32_t kCommandCode = Orvane::OVFourCharCode("APCM");
// The gap above the tab strip.
constexpr int32_t kTabStripGapMetric = 1052;
constexpr int32_t kTabStripGapDefault = 2;

// The kind of a key event for a key going down.
constexpr uint32_t kKeyDownKind = 1;

// These two stand in for the project's name when there is no main window or no open project.
constexpr const char* kDefaultNetworkViewLabel = "Network view";
constexpr const char* kDefault3DPreviewLabel = "3D Preview";

// The names of the preview's view modes 1 to 7; 0 and 9 look through a node.
constexpr const char* kViewModeNames[] = {nullptr, "Perspective", "Top",  "Bottom",
                                          "Front", "Back",        "Left", "Right"};

apApplicationWindow* MainWindow() { return LV2Core::Instance()->GetApplicationWindow(); }

}  // namespace

// Answers the tab tooltip and menu texts. A style without a case, such as kNone, gives an empty
// string.
const char* LV2ViewStyleName(LV2SecondaryWindowEnum::ViewStyle style) {
  switch (style) {
    case LV2SecondaryWindowEnum::kNetworkView:
      return "Network View";
    case LV2SecondaryWindowEnum::kScenePreview:
      return "Scene Preview";
    case LV2SecondaryWindowEnum::kShaderPreview:
      return "Shader Preview";
    default:
      return "";
  }
}

// Only stores the start style and data; the first tab is made in Setup. The data is kept as a bare
// pointer, so it must stay alive until that tab has been added.
LV2SecondaryWindow::LV2SecondaryWindow(Orvane::OVCommander* commander, int32_t windowType,
                                       uint32_t flags, const Orvane::OVRect& bounds,
                                       const std::string& title, Orvane::OVWindow* parent,
                                       LV2SecondaryWindowEnum::ViewStyle startStyle,
                                       LV2SecondaryWindowViewStyleData* startData)
    : Orvane::OVWindow(commander, windowType, flags, bounds, title, parent),
      startStyle_(startStyle),
      startData_(startData) {}

LV2SecondaryWindow::~LV2SecondaryWindow() {
  // The menu manager keeps no entry for a window that is gone.
  Orvane::OVMenuManager::Instance()->RemoveWindowFromWindowMenu(this);
  // Cancels a pending removal. Views still queued get no separate removal here.
  removalTimer_.Stop();
}

void LV2SecondaryWindow::Setup() {
  const int32_t gap =
      Orvane::OVMetrics::Instance()->GetMetric(kTabStripGapMetric, kTabStripGapDefault);
  const int32_t width = GetContentWidth();
  const int32_t height = GetContentHeight() - gap;
  // The order is top, left, bottom, right. With a gap of 2 and a content area 500 wide and 400
  // high, the strip gets {2, 0, 400, 500}.
  const Orvane::OVRect bounds{gap, 0, gap + height, width};
  std::vector<Orvane::OVTabContentEntry> noTabs;
  tabStrip_ = new Orvane::OVTabStrip(bounds, noTabs, *this, 0);
  ListenTo(tabStrip_,
           std::set<uint32_t>{Orvane::kOVTabTooltipTextMessage, Orvane::kOVTabMenuItemTextMessage},
           Orvane::OVMessageRouter<LV2SecondaryWindow>(this));
  tabStrip_->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  tabStrip_->BindToOwningWindow(Orvane::kOVEdgeBottom, Orvane::kOVEdgeBottom);
  // Any start style other than the network view leads to a 3D preview, which then tells shader and
  // scene previews apart itself.
  if (startStyle_ == LV2SecondaryWindowEnum::kNetworkView)
    AddNetworkViewTab();
  else
    Add3DPreviewTab();
  // Without this the timer's firing would not reach ReceiveAMessage, and queued views would keep
  // their tabs.
  ListenTo(&removalTimer_);
}

// The tab comes first, since the view takes its size from the tab's pane and a refused tab must
// leave no view behind. The view is recorded last, once it is embedded.
void LV2SecondaryWindow::AddNetworkViewTab() {
  if (!tabStrip_) return;
  apApplicationWindow* main = MainWindow();
  apProject* project = main ? main->GetProject() : nullptr;
  const std::string label = project ? project->Name().Str() : kDefaultNetworkViewLabel;
  if (!AddLabelledTab(label)) return;
  // Counts on the strip having made the new tab the current one, as AddLabelledTab does when it
  // sets the label.
  const uint32_t tab = tabStrip_->GetCurrentTab();
  Orvane::OVRect bounds{0, 0, 0, 0};
  if (Orvane::OVPane* pane = tabStrip_->GetTabPane(tab))
    bounds = Orvane::OVRect{0, 0, pane->GetHeight(), pane->GetWidth()};
  // A control of this window; embedded, it goes with its tab's pane.
  std::vector<int32_t> attributes;
  auto* view = new apNetworkView(nullptr, bounds, *this, attributes);
  // Without a main window the view is still made and embedded, but shows no network.
  if (main) {
    // Showing the network builds its items; the first draw at a real size frames them.
    view->ShowNetwork(main, project, project, nullptr, true);
    view->SetCanvasSize(0, 0);
    view->ZoomBy(1.0f, 1.0f);
  }
  view->Show();
  tabStrip_->EmbedControlInTab(view, tab, 1);
  TabAdded(view, LV2SecondaryWindowEnum::kNetworkView);
}

// Previews the start data's shader if there is one, otherwise the project. Only the first tab can
// get a shader, because TabAdded clears the start style and data.
void LV2SecondaryWindow::Add3DPreviewTab() {
  if (!tabStrip_) return;
  apApplicationWindow* main = MainWindow();
  apProject* project = main ? main->GetProject() : nullptr;
  std::string label = kDefault3DPreviewLabel;
  nxBase* shader = nullptr;
  // The cast gives null for missing data or data of another kind, and the tab then falls back to a
  // preview of the project.
  auto* shaderData = dynamic_cast<LV2SecondaryWindowShaderViewStyleData*>(startData_);
  const bool shaderPreview = startStyle_ == LV2SecondaryWindowEnum::kShaderPreview && shaderData;
  // The requester's name is used only together with a shader; shader data without one is labelled
  // with the project's name.
  if (shaderPreview) {
    shader = shaderData->shader;
    if (shader)
      label = shaderData->name.Str();
    else if (project)
      label = project->Name().Str();
  } else if (main && project) {
    label = project->Name().Str();
  }
  if (!AddLabelledTab(label)) return;
  const uint32_t tab = tabStrip_->GetCurrentTab();
  // The whole pane (toolbar, camera bar, close button and canvas) filling the tab; a control of
  // this window.
  Orvane::OVRect bounds{0, 0, 0, 0};
  if (Orvane::OVPane* pane = tabStrip_->GetTabPane(tab))
    bounds = Orvane::OVRect{0, 0, pane->GetHeight(), pane->GetWidth()};
  auto* view = new apSeeView(main, project, shader, 1, 0, 0, nullptr, bounds, this);
  view->Show();
  tabStrip_->EmbedControlInTab(view, tab, 1);
  // Goes by the start style alone, so a shader preview tab without a shader is still recorded as
  // one. It must be read before TabAdded resets the start style.
  const LV2SecondaryWindowEnum::ViewStyle style =
      startStyle_ == LV2SecondaryWindowEnum::kShaderPreview ? LV2SecondaryWindowEnum::kShaderPreview
                                                            : LV2SecondaryWindowEnum::kScenePreview;
  TabAdded(view, style);
  // Must follow TabAdded: the reset makes the canvas report its camera choice, and the tab can be
  // relabelled only once the view is heard and listed. A tab first labelled "Valley" becomes
  // "Valley (Render)".
  view->ResetPreview(false);
}

bool LV2SecondaryWindow::AddLabelledTab(const std::string& label) {
  if (!tabStrip_->AddTab(Orvane::OVTabContentEntry{label}, 1)) return false;
  // The strip tells the platform only the number of a new tab: the label follows.
  tabStrip_->SetTabLabel(tabStrip_->GetCurrentTab(), label);
  return true;
}

// Appending to both lists is right only because a new tab is the last one in the strip.
void LV2SecondaryWindow::TabAdded(Orvane::OVMessenger* view,
                                  LV2SecondaryWindowEnum::ViewStyle style) {
  ListenTo(view);
  styles_.push_back(style);
  tabViews_.push_back(view);
  // From here on new 3D tabs are scene previews. A tab the strip refused never gets here, so the
  // start style stays for the next attempt.
  startStyle_ = LV2SecondaryWindowEnum::kNone;
  startData_ = nullptr;
}

// Compares addresses only and never calls into the view, so a pointer to a view already removed
// simply finds no tab.
uint32_t LV2SecondaryWindow::FindTabOfView(const Orvane::OVMessenger* view) const {
  if (!tabStrip_ || !view) return 0;
  for (size_t i = 0; i < tabViews_.size(); ++i)
    if (tabViews_[i] == view) return static_cast<uint32_t>(i + 1);
  return 0;
}

Orvane::OVMessenger* LV2SecondaryWindow::GetTabView(uint32_t tab) const {
  return tab >= 1 && tab <= tabViews_.size() ? tabViews_[tab - 1] : nullptr;
}

// Mode 0 without a node gives " (Render)", mode 9 with a node named "Cam A" gives " (Cam A)", and
// mode 2 gives " (Top)" whatever the node. Modes 8 and 10 lie outside the table and give an empty
// string, as does a node with an empty name.
std::string LV2SecondaryWindow::ViewModeSuffix(uint32_t viewMode, const nxBase* viewedNode) {
  std::string name;
  if (viewMode == 0 || viewMode == 9)
    name = viewedNode ? viewedNode->Name().Str() : (viewMode == 0 ? "Render" : "User");
  else if (viewMode < sizeof(kViewModeNames) / sizeof(kViewModeNames[0]))
    name = kViewModeNames[viewMode];
  return name.empty() ? std::string() : " (" + name + ")";
}

std::string LV2SecondaryWindow::GetViewModeSuffix(const apSeeView* view) {
  if (!view) return std::string();
  const apSeeViewGLWidget* canvas = view->GetCanvas();
  if (!canvas) return std::string();
  return ViewModeSuffix(canvas->GetCameraChoice(), canvas->GetLookedThroughNode());
}

void LV2SecondaryWindow::HandleCommand(const Orvane::OVCommand& command) {
  const Orvane::OVSignature& signature = command.GetSignature();
  if (signature.code == kCommandCode) {
    switch (signature.number) {
      case kAdd3DPreviewTabCommand:
        Add3DPreviewTab();
        return;
      case kAddNetworkViewTabCommand:
        AddNetworkViewTab();
        return;
      // Taken here without effect, so it does not reach the base window; unknown numbers do.
      case kReservedCommand:
        return;
      default:
        break;
    }
  }
  Orvane::OVWindow::HandleCommand(command);
}

void LV2SecondaryWindow::EnableMenuItems() {
  Orvane::OVMenuManager* menus = Orvane::OVMenuManager::Instance();
  menus->EnableMenuItemsForCommand(Orvane::OVCommand(kCommandCode, kAdd3DPreviewTabCommand));
  menus->EnableMenuItemsForCommand(Orvane::OVCommand(kCommandCode, kAddNetworkViewTabCommand));
  Orvane::OVWindow::EnableMenuItems();
}

bool LV2SecondaryWindow::HandleKeyEvent(Orvane::OVKeyEvent& event) {
  if (event.kind == kKeyDownKind) {
    LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
    // The key is looked up among the bindings of the view windows, so the tab keys follow the
    // user's bindings rather than fixed key codes.
    const LV2InputAction action = bindings->ActionForKeyEvent(kLV2ViewWindowsDomain, event);
    if (action != kLV2NoInputAction) {
      const bool left = action == bindings->ActionForKey("viewWindowTabLeftKey");
      const bool right = action == bindings->ActionForKey("viewWindowTabRightKey");
      if (left || right) {
        if (tabStrip_) {
          const uint32_t current = tabStrip_->GetCurrentTab();
          // Tabs count from 1. With two tabs, left moves from 2 to 1 and then stays, and right
          // stays at 2.
          if (left && current > 1) tabStrip_->SetActiveTab(current - 1);
          if (right && current < tabStrip_->GetNumberOfPanes())
            tabStrip_->SetActiveTab(current + 1);
        }
        // Taken even at the first or last tab or without a strip, so a tab key never falls through
        // to the base window.
        return true;
      }
    }
  }
  return Orvane::OVWindow::HandleKeyEvent(event);
}

// A case that returns has dealt with the message; one that breaks also hands it to the base
// window.
void LV2SecondaryWindow::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  switch (message.GetMessageID()) {
    case Orvane::kOVTimerFiredMessage:
      if (sender == &removalTimer_) {
        RemoveQueuedViews();
        return;
      }
      break;
    case kOpenNetworkViewInTabMessage:
      AddNetworkViewTab();
      return;
    case kOpen3DPreviewInTabMessage:
      Add3DPreviewTab();
      return;
    case kCloseNetworkViewMessage:
      // The data must be cast to the exact type that was sent before it becomes a messenger, or
      // the address might not match the one in the tab list.
      RequestViewClose(
          static_cast<Orvane::OVMessenger*>(static_cast<apNetworkView*>(message.GetData())), true);
      return;
    case kClose3DPreviewMessage:
      RequestViewClose(
          static_cast<Orvane::OVMessenger*>(static_cast<apSeeView*>(message.GetData())), false);
      return;
    case kQueryIsOnlyViewInWindowMessage:
      // The asker's answer starts false.
      if (auto* answer = static_cast<bool*>(message.GetData()))
        *answer = tabStrip_ && tabStrip_->GetNumberOfPanes() == 1;
      return;
    case kPreviewTitleChangedMessage:
      if (const auto* data = static_cast<const LV2PreviewTitleChangedData*>(message.GetData());
          data && data->node && data->view)
        RelabelTabOf(data->view, data->node->Name().Str() + GetViewModeSuffix(data->view));
      return;
    case kPreviewViewNodeChangedMessage:
      // The data only says that something changed (the canvas sends its camera choice): the
      // pane's own title names the tab.
      if (message.GetData())
        if (const auto* view = dynamic_cast<const apSeeView*>(sender))
          RelabelTabOf(view, view->GetWindowTitle(nullptr).Str() + GetViewModeSuffix(view));
      break;
    case Orvane::kOVTabTooltipTextMessage:
      if (sender == tabStrip_) {
        AnswerTabText(message, "\r");
        return;
      }
      break;
    case Orvane::kOVTabMenuItemTextMessage:
      if (sender == tabStrip_) {
        AnswerTabText(message, " - ");
        return;
      }
      break;
    default:
      break;
  }
  Orvane::OVWindow::ReceiveAMessage(sender, message);
}

// A missing request, missing text or a tab outside the list leaves the answer untouched. For a
// network view in tab 1 the tooltip prefix gives "\rNetwork View".
void LV2SecondaryWindow::AnswerTabText(Orvane::OVMessage& message, const char* prefix) {
  auto* request = static_cast<Orvane::OVTabTextRequest*>(message.GetData());
  if (!request || !request->text || request->tab == 0 || request->tab > styles_.size()) return;
  *request->text = std::string(prefix) + LV2ViewStyleName(styles_[request->tab - 1]);
}

// A tab other than 0 is found only when the strip exists, so the strip needs no check here.
void LV2SecondaryWindow::RelabelTabOf(const Orvane::OVMessenger* view, const std::string& label) {
  if (const uint32_t tab = FindTabOfView(view)) tabStrip_->SetTabLabel(tab, label);
}

// The asking view is usually still in the middle of sending its message, and removing its tab
// would destroy it there. Queueing it lets that call return first.
void LV2SecondaryWindow::RequestViewClose(Orvane::OVMessenger* view, bool networkView) {
  if (!view) return;
  // The view's own question: whether it is the only view of its window.
  bool only = false;
  Orvane::OVMessage query(kQueryIsOnlyViewInWindowMessage, &only);
  ReceiveAMessage(view, query);
  if (only) {
    RequestClose();
    return;
  }
  (networkView ? networkViewsToRemove_ : previewsToRemove_).push_back(view);
  // The last argument makes the timer repeat rather than fire once; RemoveQueuedViews stops it.
  removalTimer_.Start(kRemovalDelayMilliseconds, Orvane::kOVTimebaseMilliseconds, false);
}

void LV2SecondaryWindow::RemoveTabOfView(const Orvane::OVMessenger* view) {
  const uint32_t tab = FindTabOfView(view);
  if (tab == 0) return;
  // The entries go before the pane, so neither list holds a destroyed view while the strip does
  // its work.
  styles_.erase(styles_.begin() + (tab - 1));
  tabViews_.erase(tabViews_.begin() + (tab - 1));
  // The pane goes with the tab, and with it the view inside it; the platform may refuse to drop
  // the tab itself, as Linux does.
  tabStrip_->RemoveTab(static_cast<unsigned char>(tab));
}

void LV2SecondaryWindow::RemoveQueuedViews() {
  // The loops walk local lists, which nothing that touches the members during a removal can
  // disturb.
  const std::vector<Orvane::OVMessenger*> networkViews = std::move(networkViewsToRemove_);
  const std::vector<Orvane::OVMessenger*> previews = std::move(previewsToRemove_);
  networkViewsToRemove_.clear();
  previewsToRemove_.clear();
  // Each view's tab is looked up afresh because removals shift the numbers: with tabs 1 and 4
  // queued, the view from tab 4 is found in tab 3 once tab 1 is gone.
  for (Orvane::OVMessenger* view : networkViews) RemoveTabOfView(view);
  for (Orvane::OVMessenger* view : previews) RemoveTabOfView(view);
  removalTimer_.Stop();
}

// Styles are printed as numbers. A network view and a scene preview give "View styles - num = 2",
// then 1, 2 and a blank line.
void LV2SecondaryWindow::DumpViewStyles() const {
  Orvane::OVPrintMessage("View styles - num = " + std::to_string(styles_.size()));
  for (const LV2SecondaryWindowEnum::ViewStyle style : styles_)
    Orvane::OVPrintMessage(std::to_string(static_cast<int32_t>(style)));
  Orvane::OVPrintMessage("");
}
