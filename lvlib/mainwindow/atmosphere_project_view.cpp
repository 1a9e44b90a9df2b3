// The atmosphere project view: its strip, the add menu, the insertion of a new cloud layer and
// the labels of the selected layer.
#include "lvlib/mainwindow/atmosphere_project_view.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/cloud_layer_presets.h"
#include "lvlib/mainwindow/project_pane_add.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/report.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace {

// The tests compare the finished label texts whole, so a change of wording or of the trailing
// space has to be made there too.
constexpr char kBaseLabel[] = "Cloud base (min): ";
constexpr char kTopLabel[] = "Cloud top (max): ";
constexpr char kNotApplicable[] = "not applicable";
constexpr int kLabelHeightMetric = -9989;
constexpr int kDefaultLabelHeight = 13;
// Network-view units between the atmosphere and the new layer placed above it.
constexpr int kLayerOffsetY = -120;

bool IsPatternedCloud(const nxString& name) {
  return name == nxString("cloud_layer") || name == nxString("cloud_layer_v2") ||
         name == nxString("cloud_layer_v3");
}

// An easy_cloud counts here but not as patterned, so selecting one shows its heights while the
// Pattern button stays disabled.
bool IsCloud(const nxString& name) {
  return IsPatternedCloud(name) || name == nxString("easy_cloud");
}

// A parameter the node lacks reads as 0.
double NumberParam(const nxBase& node, const char* name) {
  // FindParam writes the parameter's position into index, which the read below depends on.
  int index = 0;
  if (!node.FindParam(index, name)) return 0.0;
  nxString text;
  if (!const_cast<nxBase&>(node).GetStringFromParam(index, text, nullptr)) return 0.0;
  std::istringstream in(text.Str());
  // With the classic locale "1.5" reads as 1.5 even where the process's locale writes decimals
  // with a comma.
  in.imbue(std::locale::classic());
  double value = 0.0;
  in >> value;
  // Reading stops at the first character that cannot belong to the number, so "120 m" gives 120.
  // Text that starts with no number gives 0, and so does a number too large for a double.
  return in.fail() ? 0.0 : value;
}

// "%.6g" whatever the process's locale.
std::string Format6g(double value) {
  // The stream's default notation with precision 6 counts significant digits, not decimals: 1750
  // prints as "1750", 0.5 as "0.5" and 1234567 as "1.23457e+06".
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(6);
  out << value;
  return out.str();
}

// Null stands alike for a missing parameter, one that cannot be read and one with no node linked.
// A caller that must tell these apart has to look for the parameter itself, as OpenPattern does.
nxBase* LinkedByParam(nxBase& node, const char* name) {
  int index = 0;
  if (!node.FindParam(index, name)) return nullptr;
  nxFile link;
  if (!node.GetParam(index, link, nullptr)) return nullptr;
  return link.LinkedNode(true);
}

}  // namespace

apCloudLayerLabels apCloudLayerLabelsFor(nxBase* node) {
  apCloudLayerLabels labels;
  // Both texts are filled in before the node is looked at, so a null node or one of another class
  // can return at once.
  labels.base = std::string(kBaseLabel) + kNotApplicable;
  labels.top = std::string(kTopLabel) + kNotApplicable;
  if (!node || !IsCloud(node->RegisteredClassName())) return labels;
  // An altitude of 2000 with a depth of 500 gives "1750m" and "2250m". Where the depth is missing
  // it reads as 0 and both labels show the altitude.
  const double altitude = NumberParam(*node, "cloud_altitude");
  const double depth = NumberParam(*node, "cloud_depth");
  labels.base = std::string(kBaseLabel) + Format6g(altitude - depth / 2) + "m";
  labels.top = std::string(kTopLabel) + Format6g(altitude + depth / 2) + "m";
  labels.applicable = true;
  return labels;
}

apAtmosphereProjectView::apAtmosphereProjectView(apApplicationWindow* mainWindow,
                                                 apProject* project, const Orvane::OVRect& bounds,
                                                 Orvane::OVControl* container,
                                                 Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, 1, bounds, container, window) {
  using namespace Orvane;
  // The strip under the list: two label lines and the buttons below them.
  const int a = OVMetrics::Instance()->GetMetric(kLabelHeightMetric, kDefaultLabelHeight);
  // The strip must exist before the first button is placed in it, or LayerControls would make one
  // of its own fixed height and resize the area. With a label height of 13 it is 65 high: labels
  // at 5 and 22, the Pattern button from 40 to 60, and 5 left below.
  if (OVPane* strip = MakeLayerControls(2 * a + 39)) {
    const int labelTops[2] = {5, 5 + a + 4};
    // Pointers to the two members let one loop create both labels and store them in place.
    OVStaticText** labels[2] = {&baseLabel_, &topLabel_};
    for (int i = 0; i < 2; ++i) {
      OVRect r;
      OVRectSetWidthHeight(r, labelTops[i], 5, 185, a);
      *labels[i] = new OVStaticText(r, std::string(), *owner_, 0);
      (*labels[i])->SetContainer(strip);
      (*labels[i])->SetFontType(static_cast<OVControlFontType>(3));
      // The strip owns the labels, so this message is how the view learns that its pointers have
      // gone stale; ReceiveAMessage then clears them.
      ListenTo(*labels[i], kOVControlDestroyedMessage, OVMessageRouterBase(this));
    }
  }
  // The three buttons must be added in the order of the enum kAdd, kSettings, kPattern, because
  // the getters look them up by the index that this order gives them. Without an owner window the
  // slots hold null, hence the checks below.
  AddMenuButton(kInButtonBar, 0, 0, 116, 20, "Add Cloud Layer",
                "Add a new cloud layer. You can choose from a list of presets.");
  AddButton(kInLayerControls, 30, 5, 84, 20, "Settings...", std::string());
  AddButton(kInLayerControls, 2 * a + 14, 5, 85, 20, "Pattern...",
            "Open the cloud pattern settings in a new window.");
  // Nothing in this class shows the button again: NodeSelected only enables it. OpenPattern still
  // reaches the settings by calling OpenSettings directly.
  if (OVPanelButton* settings = GetSettingsButton()) {
    settings->Disable();
    settings->Hide();
  }
  if (OVPanelButton* pattern = GetPatternButton()) pattern->Disable();
  // The labels were created with empty text; this gives them their "not applicable" wording before
  // anything is selected.
  FillLabels(nullptr);
  using Router = OVMessageRouter<apAtmosphereProjectView>;
  if (OVMenuPanelButton* add = GetAddButton()) {
    // Two messages drive the add button: the first fills the menu just before it is shown, the
    // second acts on the item chosen from it.
    ListenTo(add, kOVPrepareMenuMessage,
             Router(this, &apAtmosphereProjectView::BuildAddCloudLayerMenu));
    ListenTo(add, kOVValueChangedMessage, Router(this, &apAtmosphereProjectView::AddCloudLayer));
  }
  if (OVPanelButton* settings = GetSettingsButton())
    ListenTo(settings, kOVActionMessage, Router(this, &apAtmosphereProjectView::OpenSettings));
  if (OVPanelButton* pattern = GetPatternButton())
    ListenTo(pattern, kOVActionMessage, Router(this, &apAtmosphereProjectView::OpenPattern));
}

apAtmosphereProjectView::~apAtmosphereProjectView() {
  // The labels go with the strip; their last messages are not heard.
  for (Orvane::OVStaticText* label : {baseLabel_, topLabel_})
    if (label) StopListeningTo(label);
}

void apAtmosphereProjectView::ReceiveAMessage(Orvane::OVMessenger* sender,
                                              Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (id == Orvane::kOVControlDestroyedMessage) {
    // A window that goes first takes the labels with the strip.
    if (sender && sender == baseLabel_) baseLabel_ = nullptr;
    if (sender && sender == topLabel_) topLabel_ = nullptr;
    // The base class has to hear this as well, since it must let go of its buttons and of the
    // strip when their window destroys them.
    apButtonProjectView::ReceiveAMessage(sender, message);
  } else if (id == kNxCloudLayerChangedMessage) {
    // The sender may be any listed layer, so the labels are refilled from the selected node and
    // not from the sender.
    FillLabels(GetSelectedNode());
  } else {
    apButtonProjectView::ReceiveAMessage(sender, message);
  }
}

void apAtmosphereProjectView::UpdateList() {
  // The base rebuilds the rows first, so that the loop listens to the nodes now listed.
  apButtonProjectView::UpdateList();
  for (nxBase* node : GetRows()) ListenTo(node);
}

void apAtmosphereProjectView::AddItem(nxBase* node) {
  apButtonProjectView::AddItem(node);
  // The node is listened to only if the base class really made a row for it.
  for (nxBase* row : GetRows())
    if (row == node) ListenTo(node);
}

nxString apAtmosphereProjectView::GetItemLabel(nxBase* node) const {
  return node ? node->NameAndPath() : nxString();
}

void apAtmosphereProjectView::NodeSelected(nxBase* node) {
  apButtonProjectView::NodeSelected(node);
  // With a null node the buttons keep their state and the labels fall back to "not applicable".
  // The button handlers therefore check the selection themselves.
  if (node) {
    if (Orvane::OVPanelButton* settings = GetSettingsButton()) settings->Enable();
    if (Orvane::OVPanelButton* pattern = GetPatternButton()) {
      if (IsPatternedCloud(node->RegisteredClassName()))
        pattern->Enable();
      else
        pattern->Disable();
    }
  }
  FillLabels(node);
}

void apAtmosphereProjectView::ApplyHeightLimits() {
  for (Orvane::OVControl* control : {static_cast<Orvane::OVControl*>(GetPane()), GetContainer()}) {
    if (!control) continue;
    // The minimum is read before it is changed, and both limits derive from that value. A minimum
    // of 400 gives 400 for both, so the maximum cannot end up below the minimum.
    const int32_t minimum = control->GetMinimumHeight();
    control->SetMinimumHeight(std::max(minimum, 100));
    control->SetMaximumHeight(std::max(minimum, 300));
  }
}

void apAtmosphereProjectView::BuildAddCloudLayerMenu() {
  Orvane::OVMenu* menu = GetMenu();
  if (!menu) return;
  // The same menu object is reused for each showing; without this the entries would pile up.
  menu->DeleteAllMenuItems();
  for (int i = 0; i < CloudLayerPresets::kMenuSize; ++i) {
    const CloudLayerPresets::MenuEntry& entry = CloudLayerPresets::kMenu[i];
    // A table entry without text marks a separator.
    if (!entry.text) {
      menu->AppendASeparator();
      continue;
    }
    Orvane::OVMenuItem item;
    item.SetText(entry.text);
    // The preset number travels as the item's id, and AddCloudLayer reads it back through
    // GetMenuValueID.
    item.SetItemID(static_cast<uint32_t>(entry.preset));
    menu->AppendAMenuItem(item);
  }
}

void apAtmosphereProjectView::AddCloudLayer() {
  apPaneSuspension suspension(mainWindow_);
  Orvane::OVMenuPanelButton* add = GetAddButton();
  const int preset = add ? static_cast<int>(add->GetMenuValueID()) : 0;
  nxBase* object = project_ ? project_->PActiveShadableObject(nullptr) : nullptr;
  // Every condition is checked before the project is touched: no active planet, no linked
  // atmosphere or no created layer means that nothing is inserted.
  if (!object || object->RegisteredClassName() != nxString("planet")) return;
  nxBase* atmosphere = LinkedByParam(*object, "atmosphere_shader");
  if (!atmosphere) return;
  nxBase* layer = apCreateCloudLayerFromPreset(atmosphere->Parent(), preset);
  if (!layer) return;
  project_->InsertNodeIntoChain(layer, atmosphere);
  // Restored only after the chain is complete, and before the calls that add the row, the network
  // node and the parameter view.
  suspension.Restore();
  if (mainWindow_) mainWindow_->AddProjectViewItem(layer);
  project_->AddNetworkViewNode(layer, true, true, atmosphere->GuiGroupNode(), atmosphere, true, 0,
                               kLayerOffsetY, 0);
  if (mainWindow_) {
    mainWindow_->RefreshNodePreview();
    mainWindow_->OpenParamView(layer, false, nullptr);
  }
  // Selecting comes last, when the layer already has been handed to the list and the network view.
  SelectNode(layer);
}

void apAtmosphereProjectView::OpenSettings() {
  nxBase* node = GetSelectedNode();
  if (node && mainWindow_) mainWindow_->OpenParamView(node, false, nullptr);
}

void apAtmosphereProjectView::OpenPattern() {
  nxBase* node = GetSelectedNode();
  int index = 0;
  // A node without this parameter is left alone, with no message. One that has it but links
  // nothing gets the warning and its main settings instead.
  if (!node || !node->FindParam(index, "density_shader")) return;
  if (nxBase* density = LinkedByParam(*node, "density_shader")) {
    if (mainWindow_) mainWindow_->OpenParamView(density, true, owner_);
    return;
  }
  nxWarning(kNoDensityShaderWarning);
  OpenSettings();
}

void apAtmosphereProjectView::FillLabels(nxBase* node) {
  const apCloudLayerLabels labels = apCloudLayerLabelsFor(node);
  for (Orvane::OVStaticText* label : {baseLabel_, topLabel_}) {
    // A label whose window has gone is null and is skipped.
    if (!label) continue;
    label->SetText(label == baseLabel_ ? labels.base : labels.top);
    if (labels.applicable)
      label->Enable();
    else
      label->Disable();
  }
}
