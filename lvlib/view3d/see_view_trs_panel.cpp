// The transform panel: its buttons, their states from the node's handler, their placement
// beside the handle, and their actions.
#include "lvlib/view3d/see_view_trs_panel.h"

#include "lvlib/app/app_utilities.h"
#include "lvlib/app/ogl_button.h"
#include "lvlib/bindings/input_action.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/render/view.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/point.h"

namespace {

// Builds four overlay buttons and ties them to the selected node's preview handler.
// ShowForSelection binds or clears the node; Draw then refreshes the button states from the
// handler, projects the handle and places the row. Mouse events go to the buttons, whose messages
// come back through HandleButtonMessage to set the mode, drop the node or switch the drop point
// flag. The spec table, the mode table and buttons_ share the ButtonIndex order, so a reordering
// must touch them all.
struct ButtonSpec {
  const char* image;
  // Null for a button without a pressed image; the constructor then loads no highlight.
  const char* pressedImage;
  const char* label;
};
constexpr ButtonSpec kButtonSpecs[] = {
    {"TRS_translate", "TRS_translate_pressed", "Translate"},
    {"TRS_rotate", "TRS_rotate_pressed", "Rotate"},
    {"TRS_scale", "TRS_scale_pressed", "Scale"},
    {"TRS_drop", nullptr, "Drop to terrain."},
};
// The manipulation mode each mode button chooses.
constexpr int kButtonModes[] = {1, 2, 4};

}  // namespace

apSeeViewTRSPanel::apSeeViewTRSPanel() {
  for (const ButtonSpec& spec : kButtonSpecs) {
    auto button = std::make_shared<LV2OGLButton>();
    button->LoadImage("", spec.image);
    if (spec.pressedImage) button->LoadHighlightImage("", spec.pressedImage);
    button->SetLabel(spec.label);
    buttons_.push_back(button);
  }
  const Orvane::OVMessageRouter<apSeeViewTRSPanel> router(this,
                                                          &apSeeViewTRSPanel::HandleButtonMessage);
  for (int i = kTranslateButton; i <= kScaleButton; ++i)
    ListenTo(buttons_[i].get(), Orvane::kOVActionMessage, router);
  // The drop button also reports hovering, which HandleButtonMessage turns into the handler's drop
  // point flag.
  for (uint32_t id : {static_cast<uint32_t>(Orvane::kOVActionMessage),
                      static_cast<uint32_t>(Orvane::kOVMouseEnteredMessage),
                      static_cast<uint32_t>(Orvane::kOVMouseExitedMessage)})
    ListenTo(buttons_[kDropButton].get(), id, router);
}

apSeeViewTRSPanel::~apSeeViewTRSPanel() {
  canvas_ = nullptr;
  node_ = nullptr;
  handler_ = nullptr;
  shown_ = false;
  // GetButtons shares ownership, so a button may outlive the panel, while the router points at
  // this object; listening therefore ends before the pointers are released.
  for (const auto& button : buttons_) StopListeningTo(button.get());
  buttons_.clear();
}

void apSeeViewTRSPanel::SetCanvas(apSeeViewGLWidget* canvas) {
  canvas_ = canvas;
  for (const auto& button : buttons_) button->SetCanvas(canvas);
}

// The node is not owned, so pass null before it is destroyed. A preview handler of another type
// leaves handler_ null, which the drawing and action methods check.
void apSeeViewTRSPanel::SetNode(nxBase* node) {
  node_ = node;
  handler_ = node ? dynamic_cast<apPreviewHandler*>(node->PreviewHandler()) : nullptr;
}

bool apSeeViewTRSPanel::ShowForSelection(nxBase* selected, int objectDisplayMode,
                                         bool fullPreview) {
  auto* handler = selected ? dynamic_cast<apPreviewHandler*>(selected->PreviewHandler()) : nullptr;
  // The handler test comes first: a non-null handler implies a non-null selected, which the IsTrue
  // call needs.
  const bool show = handler && handler->ShouldShowTransformPanel() && handler->IsPreviewEnabled() &&
                    objectDisplayMode != 1 &&
                    (fullPreview || selected->IsTrue(nxString("is_camera")));
  SetNode(show ? selected : nullptr);
  shown_ = show;
  return show;
}

void apSeeViewTRSPanel::UpdateButtonStates() {
  if (!handler_) return;
  // Reset everything first, because the code below only turns toggles on and enabled off; marks of
  // an earlier mode or node would otherwise remain.
  for (const auto& button : buttons_) {
    button->enabled = 1;
    button->SetToggled(false);
  }
  const int mode = handler_->GetManipMode();
  for (int i = kTranslateButton; i <= kScaleButton; ++i)
    if (mode == kButtonModes[i]) buttons_[i]->SetToggled(true);
  if (handler_->GetRotationAxes() == 0) buttons_[kRotateButton]->enabled = 0;
  if (handler_->GetScaleAxes() == 0) buttons_[kScaleButton]->enabled = 0;
}

bool apSeeViewTRSPanel::PlacePanel(float px, float py, const Orvane::OVRect& rect, float& x,
                                   float& y) {
  const float top = static_cast<float>(rect.top), left = static_cast<float>(rect.left);
  const float bottom = static_cast<float>(rect.bottom), right = static_cast<float>(rect.right);
  // 42 is half the 84 pixel width used at the right edge, which centres the row on the handle: px
  // 200 with left 0 spans 158 to 242.
  x = left + px - 42.0f;
  const float y0 = bottom - py + 12.0f;
  // With bottom 300, py of 64 or more puts the row below the handle (150 gives y0 162 and y 202),
  // 59 up to 64 uses the bottom row, and less than 59 goes above (45 gives y0 267 and y 215).
  if (y0 + 52.0f <= bottom) {
    y = y0 + 40.0f;
  } else if (y0 + 40.0f <= bottom) {
    y = y0 + 47.0f <= bottom ? (bottom - top) - 14.0f : y0 - 52.0f;
  } else {
    y = y0 - 52.0f;
  }
  if (y > bottom || y <= top + 12.0f) return false;
  // The row may slide by 42 pixels at most, half its width; a handle further out gets no panel.
  // With left 0, px 10 gives x -32, a shift of 34, and x becomes 2.
  if (x < left) {
    if ((left + 2.0f) - x > 42.0f) return false;
    x = left + 2.0f;
  }
  if (x + 84.0f > right - 2.0f) {
    const float overflow = (x + 84.0f) - (right - 2.0f);
    if (overflow > 42.0f) return false;
    x -= overflow;
  }
  return true;
}

bool apSeeViewTRSPanel::Draw(const nxView& view, const Orvane::OVRect& rect) {
  if (!shown_ || !handler_) return false;
  // Read again on each draw, so a mode changed outside the panel shows up too.
  UpdateButtonStates();
  const nxVector anchor = handler_->TransformPanelPositionT();
  nxVector inView, onScreen;
  view.WPos2SPos(&anchor, &inView, &onScreen, 1);
  float x = 0.0f, y = 0.0f;
  if (!PlacePanel(static_cast<float>(onScreen.x), static_cast<float>(onScreen.y), rect, x, y))
    return false;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // The casts drop fractions: x 157.6 puts the buttons at 157, 181, 205 and 229.
    buttons_[i]->SetPosition(
        Orvane::OVPoint(static_cast<int32_t>(x + kButtonSpacing * i), static_cast<int32_t>(y)));
    buttons_[i]->Draw();
  }
  return true;
}

bool apSeeViewTRSPanel::HandleMouseDown(Orvane::OVMouseEvent& event) {
  if (!shown_) return false;
  for (const auto& button : buttons_)
    if (button->HandleMouseDown(&event, kLV2PreviewDomain)) return true;
  return false;
}

bool apSeeViewTRSPanel::HandleMouseMove(Orvane::OVMouseEvent& event) {
  if (!shown_) return false;
  for (const auto& button : buttons_)
    if (button->HandleMouseMove(&event, kLV2PreviewDomain)) return true;
  Orvane::OVRect rect;
  for (const auto& button : buttons_)
    if (button->GetRect(event.localPosition.x, event.localPosition.y, rect)) return true;
  return false;
}

bool apSeeViewTRSPanel::HandleMouseUp(Orvane::OVMouseEvent& event) {
  if (!shown_) return false;
  bool taken = false;
  // Every button hears the release so that none stays pressed.
  for (const auto& button : buttons_)
    if (button->HandleMouseUp(&event, kLV2PreviewDomain)) taken = true;
  return taken;
}

void apSeeViewTRSPanel::HandleButtonMessage(Orvane::OVMessenger* sender,
                                            Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  for (int i = kTranslateButton; i <= kScaleButton; ++i)
    if (sender == buttons_[i].get() && id == Orvane::kOVActionMessage) SetMode(kButtonModes[i]);
  if (sender != buttons_[kDropButton].get()) return;
  if (id == Orvane::kOVActionMessage) {
    DropToTerrain();
  } else if (handler_ &&
             (id == Orvane::kOVMouseEnteredMessage || id == Orvane::kOVMouseExitedMessage)) {
    handler_->m_showDropPointFromPanel = id == Orvane::kOVMouseEnteredMessage;
    nxRequest3DPreviewUpdate();
  }
}

void apSeeViewTRSPanel::SetMode(int mode) {
  // The mouse handlers check only shown_, so a click can arrive while no node is bound.
  if (!node_ || !handler_) return;
  handler_->SetManipMode(mode);
  nxRequest3DPreviewUpdate();
}

void apSeeViewTRSPanel::DropToTerrain() {
  if (!node_ || !handler_) return;
  apSnapNodeToPlanetSurface(node_);
  // The pointer is normally still over the button after a click, so the flag is cleared here
  // without waiting for the exit message.
  handler_->m_showDropPointFromPanel = false;
  nxRequest3DPreviewUpdate();
}
