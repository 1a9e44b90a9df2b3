// The bindings help dialog.
#include "lvlib/bindings/bindings_help_dialog.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/bindings_tree.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/controls/binding_manager.h"
#include "orvane/controls/disclosure_triangle.h"
#include "orvane/controls/primary_group.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/metrics.h"

namespace {

// Fills a window with a list of actions and their inputs, and grows or shrinks that window as the
// settings guide comes and goes. Setup finds the controls by signature, lays them out, fills the
// list and only then starts listening. Messages about preferences or the binding scheme rebuild
// the whole list. A notified triangle change applies the guide state and stores it in the core,
// while SetSettingsGuideShown applies a state without storing it.
constexpr char kHideGuide[] = "Hide Settings Guide";
constexpr char kShowGuide[] = "Show Settings Guide";
// Both ends are included: signatures 5, 6, 7 and 8 are the guide's texts, after 1 to 4 for the
// main controls.
constexpr uint32_t kFirstGuideText = 5, kLastGuideText = 8;
constexpr Orvane::OVControlFontType kGuideFont = static_cast<Orvane::OVControlFontType>(3);

// The render view's actions in the order this window lists them.
const char* const kRenderViewOrder[] = {"renderViewPanKey",
                                        "renderViewScrollXLeftKey",
                                        "renderViewScrollXRightKey",
                                        "renderViewScrollYUpKey",
                                        "renderViewScrollYDownKey",
                                        "renderViewZoomInKey",
                                        "renderViewZoomOutKey",
                                        "renderViewWindowedZoomKey",
                                        "renderViewBestFitKey",
                                        "renderViewShowFullSize",
                                        "renderViewContextClick",
                                        "renderViewToggleSoloRedKey",
                                        "renderViewToggleSoloGreenKey",
                                        "renderViewToggleSoloBlueKey",
                                        "renderViewToggleSoloAlphaKey"};

Orvane::OVSignature Signature(uint32_t number) {
  return Orvane::OVCreateSignature(LV2BindingsHelpDialog::kSignatureCode, number);
}

}  // namespace

LV2BindingsHelpDialog::LV2BindingsHelpDialog(Orvane::OVCommander* commander,
                                             const std::string& descriptionName,
                                             const std::string& windowName)
    : Orvane::OVWindow(commander, descriptionName, windowName, nullptr),
      guideHeight_(
          Orvane::OVMetrics::Instance()->GetMetric(kGuideHeightMetric, kDefaultGuideHeight)) {}

LV2BindingsHelpDialog::~LV2BindingsHelpDialog() = default;

void LV2BindingsHelpDialog::Setup() {
  using Orvane::OVGetControlAs;
  list_ = OVGetControlAs<Orvane::OV1DHierarchicList>(this, Signature(1));
  triangle_ = OVGetControlAs<Orvane::OVDisclosureTriangle>(this, Signature(2));
  label_ = OVGetControlAs<Orvane::OVStaticText>(this, Signature(3));
  guide_ = OVGetControlAs<Orvane::OVPrimaryGroup>(this, Signature(4));
  // The window cannot work without these four: a description lacking one gives an empty
  // window that handles nothing.
  if (!list_ || !triangle_ || !label_ || !guide_) return;

  list_->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  list_->BindToOwningWindow(Orvane::kOVEdgeBottom, Orvane::kOVEdgeBottom);
  list_->EnableTypeSelection(1);
  triangle_->BindToOwningWindow(Orvane::kOVEdgeVertical, Orvane::kOVEdgeBottom);
  triangle_->SetTooltip("Shows or hides a key describing the mouse settings.");
  label_->BindToOwningWindow(Orvane::kOVEdgeVertical, Orvane::kOVEdgeBottom);
  label_->SetText(kHideGuide);
  label_->SetTooltip("Click the triangle to show or hide a key describing the mouse settings.");
  guide_->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  guide_->BindToOwningWindow(Orvane::kOVEdgeVertical, Orvane::kOVEdgeBottom);
  // The guide goes into the window first and the texts are then moved into the guide, so they
  // belong to it when it is hidden or shown.
  guide_->SetContainer(this);
  guide_->Show();
  for (uint32_t n = kFirstGuideText; n <= kLastGuideText; ++n) {
    auto* text = OVGetControlAs<Orvane::OVStaticText>(this, Signature(n));
    // A missing guide text is skipped, unlike the four controls above, without which Setup stops.
    if (!text) continue;
    guideTexts_.push_back(text);
    text->SetContainerAdjustingOrigin(guide_);
    text->SetFontType(kGuideFont);
    text->Bind(Orvane::kOVEdgeRight, guide_, Orvane::kOVEdgeRight);
  }

  FillList();

  using Router = Orvane::OVMessageRouter<LV2BindingsHelpDialog>;
  // Listening starts after the controls are known to exist; HandleTriangleChanged uses the
  // triangle without a null check.
  ListenTo(triangle_, Orvane::kOVValueChangedMessage,
           Router(this, &LV2BindingsHelpDialog::HandleTriangleChanged));
  ListenTo(LV2Core::Instance(), kPreferencesChangedMessage,
           Router(this, &LV2BindingsHelpDialog::FillList));
  ListenTo(LV2Core::Instance(), kInputBindingsSchemeChangedMessage,
           Router(this, &LV2BindingsHelpDialog::HandleBindingsSchemeChanged));
  // The 0 suppresses the notification, so opening the window does not overwrite the state stored
  // in the core. The value 1 agrees with guideShown_, the label and the shown guide.
  triangle_->SetValue(1, 0);
}

// As no notification is sent, HandleTriangleChanged does not run and the state has to be applied
// here. The triangle is null if Setup has not found it.
void LV2BindingsHelpDialog::SetSettingsGuideShown(const unsigned char& shown) {
  if (triangle_) triangle_->SetValue(shown, 0);
  ApplySettingsGuideState(shown);
}

// Changes the height only when the state differs from guideShown_, so a repeated call cannot grow
// or shrink the window twice. With a guide height of 121, hiding takes a content height of 400 to
// 279 and showing brings it back to 400. Values other than 0 and 1 change nothing.
void LV2BindingsHelpDialog::ApplySettingsGuideState(unsigned char shown) {
  if (!label_ || !guide_) return;
  const int32_t height = GetContentHeight();
  Orvane::details::OVBindingManager& bindings = GetBindingManager();
  // The earlier value is kept and put back at the end, so a suspension already in force outlasts
  // this call.
  const uint8_t suspended = bindings.suspendAll;
  // While suspended, the bindings to the window's bottom edge do not move or stretch the controls
  // when the height changes.
  bindings.suspendAll = 1;
  if (shown != guideShown_) {
    if (shown == 1) {
      label_->SetText(kHideGuide);
      guide_->Show();
      SetContentHeight(static_cast<int16_t>(height + guideHeight_), true);
      guideShown_ = 1;
    } else if (shown == 0) {
      label_->SetText(kShowGuide);
      guide_->Hide();
      SetContentHeight(static_cast<int16_t>(height - guideHeight_), true);
      guideShown_ = 0;
    }
  }
  bindings.suspendAll = suspended;
}

void LV2BindingsHelpDialog::FillList() {
  if (!list_) return;
  // Display updates stay off while the rows are deleted and rebuilt, and are turned on again
  // before the list is brought up to date.
  list_->SetListDisplayUpdateState(0);
  list_->DeleteAllRows();
  // The render view's order is passed in explicitly; the callback adds one row for each action it
  // is handed.
  std::vector<LV2InputAction> renderView;
  for (const char* key : kRenderViewOrder) renderView.push_back(LV2InputActionForKeyName(key));
  LV2AppendBindingsTreeDomains(
      *list_, renderView,
      [this](uint32_t parent, const LV2InputDomain& domain, const LV2InputAction& action) {
        AddActionRow(parent, domain, action);
      });
  list_->SetListDisplayUpdateState(1);
  list_->UpdateListDisplayState();
}

void LV2BindingsHelpDialog::AddActionRow(uint32_t parent, const LV2InputDomain& domain,
                                         const LV2InputAction& action) {
  const uint32_t row = list_->AppendRowUnder(parent);
  // Row 0 means that no row was made, so there is nothing to put text on.
  if (row == 0) return;
  const LV2InputBindingManager* manager = LV2InputBindingManager::Instance();
  std::vector<std::string> texts;
  manager->GetBindingDescriptions(domain, action, false, true, texts);
  std::string inputs = LV2InputBindingManager::JoinDescriptions(texts, "");
  // An action without descriptions still gets a row, such as "networkViewAutofitKey: No binding".
  if (inputs.empty()) inputs = "No binding";
  list_->SetRowText(row, manager->GetActionName(action) + ": " + inputs);
}

// This is the path that remembers the choice: the state is applied to the window and then stored
// in the core.
void LV2BindingsHelpDialog::HandleTriangleChanged() {
  const auto shown = static_cast<unsigned char>(triangle_->GetValue());
  ApplySettingsGuideState(shown);
  LV2Core::Instance()->SetShowBindingsHelpDialogKey(shown);
}

void LV2BindingsHelpDialog::HandleBindingsSchemeChanged() { FillList(); }
