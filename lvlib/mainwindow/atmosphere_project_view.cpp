// The atmosphere project view: its strip, the add menu, the insertion of a new cloud layer and
// the labels of the selected layer.
#include "lvlib/mainwindow/atmosphere_project_view.h"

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
#include "orvane/menu.h"
#include "orvane/menu_item.h"
#include "orvane/menu_panel_button.h"
#include "orvane/message_ids.h"
#include "orvane/metrics.h"
#include "orvane/pane.h"
#include "orvane/panel_button.h"
#include "orvane/static_text.h"
#include "orvane/window.h"

namespace {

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

bool IsCloud(const nxString& name) {
  return IsPatternedCloud(name) || name == nxString("easy_cloud");
}

// A parameter the node lacks reads as 0.
double NumberParam(const nxBase& node, const char* name) {
  int index = 0;
  if (!node.FindParam(index, name)) return 0.0;
  nxString text;
  if (!const_cast<nxBase&>(node).GetStringFromParam(index, text, nullptr)) return 0.0;
  std::istringstream in(text.Str());
  in.imbue(std::locale::classic());
  double value = 0.0;
  in >> value;
  return in.fail() ? 0.0 : value;
}

// "%.6g" whatever the process's locale.
std::string Format6g(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(6);
  out << value;
  return out.str();
}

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
  labels.base = std::string(kBaseLabel) + kNotApplicable;
  labels.top = std::string(kTopLabel) + kNotApplicable;
  if (!node || !IsCloud(node->RegisteredClassName())) return labels;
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
    : apProjectView(mainWindow, project),
      mainWindow_(mainWindow),
      project_(project),
      container_(container),
      window_(window ? window : mainWindow) {
  SetKind(1);
  if (window_) {
    using namespace Orvane;
    const int a = OVMetrics::Instance()->GetMetric(kLabelHeightMetric, kDefaultLabelHeight);
    const int stripHeight = 2 * a + 39;
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    OVRect r;
    OVRectSetWidthHeight(r, height - stripHeight, 0, width, stripHeight);
    infoPane_ = std::make_unique<OVPane>(r, *window_, 0);
    infoPane_->SetMinimumSize(OVPoint(185, stripHeight));
    infoPane_->SetMaximumWidth(OVControl::kNoMaximum);
    if (container_) infoPane_->Bind(kOVEdgeRight, container_, kOVEdgeRight);

    const int labelTops[2] = {5, 5 + a + 4};
    OVStaticText** labels[2] = {&baseLabel_, &topLabel_};
    for (int i = 0; i < 2; ++i) {
      OVRectSetWidthHeight(r, labelTops[i], 5, 185, a);
      *labels[i] = new OVStaticText(r, std::string(), *window_, 0);
      (*labels[i])->SetContainer(infoPane_.get());
      (*labels[i])->SetFontType(static_cast<OVControlFontType>(3));
    }

    menu_ = std::make_unique<OVMenu>();
    OVRectSetWidthHeight(r, 0, 0, 116, 20);
    addButton_ =
        std::make_unique<OVMenuPanelButton>(r, "Add Cloud Layer", menu_.get(), 0, 0, *window_, 0);
    addButton_->SetTooltip("Add a new cloud layer. You can choose from a list of presets.");

    OVRectSetWidthHeight(r, 30, 5, 84, 20);
    settingsButton_ = new OVPanelButton(r, kOVPanelButtonNormal, "Settings...", *window_, 0);
    settingsButton_->SetContainer(infoPane_.get());
    settingsButton_->Disable();
    settingsButton_->Hide();
    OVRectSetWidthHeight(r, 2 * a + 14, 5, 85, 20);
    patternButton_ = new OVPanelButton(r, kOVPanelButtonNormal, "Pattern...", *window_, 0);
    patternButton_->SetContainer(infoPane_.get());
    patternButton_->SetTooltip("Open the cloud pattern settings in a new window.");
    patternButton_->Disable();
  }
  FillLabels(nullptr);
  if (addButton_) {
    using Router = Orvane::OVMessageRouter<apAtmosphereProjectView>;
    ListenTo(addButton_.get(), Orvane::kOVPrepareMenuMessage,
             Router(this, &apAtmosphereProjectView::BuildAddCloudLayerMenu));
    ListenTo(addButton_.get(), Orvane::kOVValueChangedMessage,
             Router(this, &apAtmosphereProjectView::AddCloudLayer));
    ListenTo(settingsButton_);
    ListenTo(patternButton_);
    ListenTo(addButton_.get(), Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouterBase(this));
    ListenTo(infoPane_.get(), Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouterBase(this));
  }
}

apAtmosphereProjectView::~apAtmosphereProjectView() {
  // The button goes before the menu it shows; their last messages are not heard.
  StopListeningTo(addButton_.get());
  StopListeningTo(infoPane_.get());
  addButton_.reset();
  menu_.reset();
  infoPane_.reset();
}

void apAtmosphereProjectView::ReceiveAMessage(Orvane::OVMessenger* sender,
                                              Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (id == Orvane::kOVControlDestroyedMessage) {
    // A window that goes first takes its controls with it: they are forgotten, not freed again.
    if (sender == addButton_.get()) (void)addButton_.release();
    if (sender == infoPane_.get()) {
      (void)infoPane_.release();
      baseLabel_ = topLabel_ = nullptr;
      settingsButton_ = patternButton_ = nullptr;
    }
  } else if (id == Orvane::kOVActionMessage && sender && sender == settingsButton_) {
    OpenSettings();
  } else if (id == Orvane::kOVActionMessage && sender && sender == patternButton_) {
    OpenPattern();
  } else if (id == kNxCloudLayerChangedMessage) {
    FillLabels(GetSelectedNode());
  } else {
    Orvane::OVMessenger::ReceiveAMessage(sender, message);
  }
}

void apAtmosphereProjectView::UpdateList() {
  apProjectView::UpdateList();
  for (nxBase* node : GetRows()) ListenTo(node);
  ApplyHeightLimits();
}

void apAtmosphereProjectView::AddItem(nxBase* node) {
  apProjectView::AddItem(node);
  for (nxBase* row : GetRows())
    if (row == node) ListenTo(node);
}

nxString apAtmosphereProjectView::GetItemLabel(nxBase* node) const {
  return node ? node->NameAndPath() : nxString();
}

void apAtmosphereProjectView::NodeSelected(nxBase* node) {
  apProjectView::NodeSelected(node);
  if (node) {
    if (settingsButton_) settingsButton_->Enable();
    if (patternButton_) {
      if (IsPatternedCloud(node->RegisteredClassName()))
        patternButton_->Enable();
      else
        patternButton_->Disable();
    }
  }
  FillLabels(node);
}

void apAtmosphereProjectView::Collapse() {
  if (infoPane_) infoPane_->Hide();
  apProjectView::Collapse();
}

void apAtmosphereProjectView::Expand() {
  if (infoPane_) infoPane_->Show();
  apProjectView::Expand();
}

void apAtmosphereProjectView::ApplyHeightLimits() {
  if (!container_) return;
  const int minimum = container_->GetMinimumHeight();
  container_->SetMinimumHeight(minimum > 100 ? minimum : 100);
  container_->SetMaximumHeight(minimum > 300 ? minimum : 300);
}

void apAtmosphereProjectView::BuildAddCloudLayerMenu() {
  if (!menu_) return;
  menu_->DeleteAllMenuItems();
  for (int i = 0; i < CloudLayerPresets::kMenuSize; ++i) {
    const CloudLayerPresets::MenuEntry& entry = CloudLayerPresets::kMenu[i];
    if (!entry.text) {
      menu_->AppendASeparator();
      continue;
    }
    Orvane::OVMenuItem item;
    item.SetText(entry.text);
    item.SetItemID(static_cast<uint32_t>(entry.preset));
    menu_->AppendAMenuItem(item);
  }
}

void apAtmosphereProjectView::AddCloudLayer() {
  apPaneSuspension suspension(mainWindow_);
  const int preset = addButton_ ? static_cast<int>(addButton_->GetMenuValueID()) : 0;
  nxBase* object = project_ ? project_->PActiveShadableObject(nullptr) : nullptr;
  if (!object || object->RegisteredClassName() != nxString("planet")) return;
  nxBase* atmosphere = LinkedByParam(*object, "atmosphere_shader");
  if (!atmosphere) return;
  nxBase* layer = apCreateCloudLayerFromPreset(atmosphere->Parent(), preset);
  if (!layer) return;
  project_->InsertNodeIntoChain(layer, atmosphere);
  suspension.Restore();
  if (mainWindow_) mainWindow_->AddProjectViewItem(layer);
  project_->AddNetworkViewNode(layer, true, true, atmosphere->GuiGroupNode(), atmosphere, true, 0,
                               kLayerOffsetY, 0);
  if (mainWindow_) {
    mainWindow_->RefreshNodePreview();
    mainWindow_->OpenParamView(layer, false, nullptr);
  }
  SelectNode(layer);
}

void apAtmosphereProjectView::OpenSettings() {
  nxBase* node = GetSelectedNode();
  if (node && mainWindow_) mainWindow_->OpenParamView(node, false, nullptr);
}

void apAtmosphereProjectView::OpenPattern() {
  nxBase* node = GetSelectedNode();
  int index = 0;
  if (!node || !node->FindParam(index, "density_shader")) return;
  if (nxBase* density = LinkedByParam(*node, "density_shader")) {
    if (mainWindow_) mainWindow_->OpenParamView(density, true, window_);
    return;
  }
  nxWarning(kNoDensityShaderWarning);
  OpenSettings();
}

void apAtmosphereProjectView::FillLabels(nxBase* node) {
  const apCloudLayerLabels labels = apCloudLayerLabelsFor(node);
  for (Orvane::OVStaticText* label : {baseLabel_, topLabel_}) {
    if (!label) continue;
    label->SetText(label == baseLabel_ ? labels.base : labels.top);
    if (labels.applicable)
      label->Enable();
    else
      label->Disable();
  }
}
