// The GL overlay button: hit test, drawing and mouse handling.
#include "lvlib/app/ogl_button.h"

#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/opengl_canvas.h"
#include "orvane/resources/bitmap.h"

namespace {

// An unplaced button sits this far below the canvas's top edge; its bottom row 22 pixels up.
constexpr int32_t kUnplacedTop = 6;
// Equals kUnplacedTop plus kSize (6 + 16), so that the drawn quad and the rectangle from GetRect
// cover the same place; change them together.
constexpr int32_t kUnplacedBottomRow = 22;

}  // namespace

// The image pair exists from here on, and LoadImage relies on that when it uses image_ unchecked.
// The highlight pair stays null until LoadHighlightImage. With canvas_ still null, neither call
// below touches a texture.
LV2OGLButton::LV2OGLButton()
    : image_(std::make_unique<Orvane::OVBitmap>()),
      imageTexture_(std::make_unique<Orvane::OVBitmapOpenGLTexture>()) {
  SetupImageTexture();
  SetupHighlightTexture();
}

LV2OGLButton::LV2OGLButton(Orvane::OVOpenGLCanvas* canvas) : LV2OGLButton() { SetCanvas(canvas); }

// The canvas is called here, so it must outlive the button or be taken away first with
// SetCanvas(nullptr).
LV2OGLButton::~LV2OGLButton() {
  // The texture names belong to the canvas's context: released there when it can be current.
  if (canvas_ && canvas_->MakeCurrent()) {
    if (imageTexture_) imageTexture_->DisposeOfTexture();
    if (highlightTexture_) highlightTexture_->DisposeOfTexture();
  }
  imageTexture_.reset();
  highlightTexture_.reset();
}

void LV2OGLButton::SetCanvas(Orvane::OVOpenGLCanvas* canvas) {
  canvas_ = canvas;
  SetupImageTexture();
  SetupHighlightTexture();
}

// Does nothing until there is a canvas with a context. Images may therefore be loaded before or
// after SetCanvas: whichever comes last finds both at hand. A canvas that gains its context later
// needs another SetCanvas or load.
void LV2OGLButton::SetupTexture(Orvane::OVBitmapOpenGLTexture& texture, Orvane::OVBitmap& bitmap) {
  if (!canvas_ || !canvas_->GetContext()) return;
  texture.SetBitmap(&bitmap, false);
  texture.SetOpenGLContext(canvas_->GetContext());
  texture.SetupTexture();
}

void LV2OGLButton::SetupImageTexture() {
  if (imageTexture_ && image_) SetupTexture(*imageTexture_, *image_);
}

void LV2OGLButton::SetupHighlightTexture() {
  if (highlightTexture_ && highlightImage_) SetupTexture(*highlightTexture_, *highlightImage_);
}

void LV2OGLButton::LoadImage(const std::string& folder, const std::string& name) {
  imageName_ = name;
  image_->LoadFromResourceForOpenGL(folder, name, false);
  // Must come before the set-up, so that the texture is made from the converted pixels.
  image_->UnpremultiplyAlpha();
  SetupImageTexture();
}

void LV2OGLButton::LoadHighlightImage(const std::string& folder, const std::string& name) {
  // The texture is replaced before the bitmap, so that no old texture is left holding a pointer to
  // a deleted bitmap.
  highlightTexture_ = std::make_unique<Orvane::OVBitmapOpenGLTexture>();
  highlightImage_ = std::make_unique<Orvane::OVBitmap>();
  highlightImage_->LoadFromResourceForOpenGL(folder, name, false);
  highlightImage_->UnpremultiplyAlpha();
  SetupHighlightTexture();
}

void LV2OGLButton::SetPosition(const Orvane::OVPoint& position) {
  position_ = position;
  placed_ = 1;
}

bool LV2OGLButton::GetRect(int32_t x, int32_t y, Orvane::OVRect& rect) const {
  if (!canvas_) return false;
  const int32_t width = canvas_->GetWidth();
  const int32_t height = canvas_->GetHeight();
  int32_t left, top, bottomRow;
  if (placed_) {
    left = position_.x;
    top = position_.y - kSize;
    bottomRow = height - position_.y;
  } else {
    left = width - rightOffset;
    top = kUnplacedTop;
    bottomRow = height - kUnplacedBottomRow;
  }
  // Rows count upwards from the canvas's bottom, as OpenGL does.
  const int32_t row = height - y - 1;
  // Both row limits are inclusive, hence the seventeenth row. On a canvas 200 high with the button
  // placed at y 50, bottomRow is 150: y 49 is row 150 and y 33 row 166, both hits, while rect
  // starts at y 34. On a miss rect is left untouched.
  if (x < left || x > left + kSize - 1 || row < bottomRow || row > bottomRow + kSize) return false;
  rect = Orvane::OVRect{top, left, top + kSize, left + kSize};
  return true;
}

LV2OGLDrawList LV2OGLButton::ComputeDrawing() const {
  LV2OGLDrawList list;
  if (!canvas_) return list;
  const int32_t width = canvas_->GetWidth();
  const int32_t height = canvas_->GetHeight();
  if (width < 1 || height < 1) return list;
  list.width = width;
  list.height = height;
  list.orthoBottom = 0.0;
  list.orthoTop = height;
  // The same figures as in GetRect, here with y upwards: on a canvas 200 high a button placed at y
  // 50 spans 150 to 166. Change one without the other and clicks no longer match the picture.
  const float left = static_cast<float>(placed_ ? position_.x : width - rightOffset);
  const float bottom =
      static_cast<float>(placed_ ? height - position_.y : height - kUnplacedBottomRow);
  LV2OGLColour colour;
  // Disabled wins over hovered. Any value but 1 counts as disabled, here and in HandleMouseUp.
  if (enabled != 1) {
    colour.a = 0.4f;
  } else if (hovered_) {
    colour.r = colour.g = colour.b = 0.7f;
  }
  // LoadHighlightImage makes bitmap and texture together, so testing the bitmap is enough. Without
  // a highlight a toggled button keeps its normal image.
  Orvane::OVBitmapOpenGLTexture* texture =
      highlightImage_ && toggled_ ? highlightTexture_.get() : imageTexture_.get();
  list.AddQuad(texture, left, bottom + kSize, left + kSize, bottom, colour);
  return list;
}

void LV2OGLButton::Draw() { LV2IssueOGLDrawList(ComputeDrawing()); }

bool LV2OGLButton::IsDefaultClick(Orvane::OVMouseEvent& event, const LV2InputDomain& domain) {
  const char* key = nullptr;
  if (domain == kLV2PreviewDomain)
    key = "3DPreviewDefaultClick";
  else if (domain == kLV2NetworkViewDomain)
    key = "networkViewDefaultClick";
  if (key == nullptr) return true;
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  const LV2InputAction action = bindings->ActionForMouseEvent(domain, event);
  // Without the first test an unbound event would match a key that has no action either.
  return action != kLV2NoInputAction && action == bindings->ActionForKey(key);
}

void LV2OGLButton::RequestCanvasRedraw() {
  if (canvas_) canvas_->RequestRedraw();
}

// Does not look at enabled: a disabled button still takes the press and marks the event handled,
// and HandleMouseUp then withholds the action.
bool LV2OGLButton::HandleMouseDown(Orvane::OVMouseEvent* event, const LV2InputDomain& domain) {
  if (!event || !canvas_) return false;
  if (!IsDefaultClick(*event, domain)) return false;
  Orvane::OVRect rect;
  const bool hit = GetRect(event->localPosition.x, event->localPosition.y, rect);
  if (hit) {
    // A press may come with no move before it, so the enter message is sent here if the hover is
    // not yet known.
    if (!hovered_) SendAMessage(Orvane::kOVMouseEnteredMessage, nullptr);
    hovered_ = 1;
    pressed_ = 1;
    event->handled = 1;
  }
  RequestCanvasRedraw();
  return hit;
}

bool LV2OGLButton::HandleMouseMove(Orvane::OVMouseEvent* event, const LV2InputDomain& domain) {
  if (!event || !canvas_) return false;
  Orvane::OVRect rect;
  const bool hit = GetRect(event->localPosition.x, event->localPosition.y, rect);
  // Kept because hovered_ is overwritten below, while the messages depend on the change.
  const unsigned char before = hovered_;
  bool redrawn = false;
  if (hit) {
    // The flag limits this to one ShowTooltip for each stay over the button, however many moves
    // arrive.
    if (!tooltipShown_ && !label_.empty()) {
      canvas_->ShowTooltip(rect, label_);
      tooltipShown_ = 1;
    }
    hovered_ = 1;
    if (!before) {
      SendAMessage(Orvane::kOVMouseEnteredMessage, nullptr);
      RequestCanvasRedraw();
      redrawn = true;
    }
  } else {
    if (tooltipShown_) {
      canvas_->HideTooltip();
      tooltipShown_ = 0;
    }
    hovered_ = 0;
    if (before) {
      SendAMessage(Orvane::kOVMouseExitedMessage, nullptr);
      RequestCanvasRedraw();
      redrawn = true;
    }
  }
  // A held press: the highlight follows the pointer.
  if (pressed_ && IsDefaultClick(*event, domain)) {
    hovered_ = hit ? 1 : 0;
    if (hovered_ != before && !redrawn) RequestCanvasRedraw();
  }
  return hit;
}

bool LV2OGLButton::HandleMouseUp(Orvane::OVMouseEvent* event, const LV2InputDomain&) {
  if (!event || !canvas_) return false;
  bool hit = false;
  if (pressed_) {
    Orvane::OVRect rect;
    hit = GetRect(event->localPosition.x, event->localPosition.y, rect);
    if (hit && enabled == 1) {
      // Sent before the toggle flips, so a listener that asks IsToggled sees the state before the
      // click. Members are written afterwards, so the listener must not delete the button.
      SendAMessage(Orvane::kOVActionMessage, nullptr);
      if (toggleMode) toggled_ = toggled_ ? 0 : 1;
    }
  }
  // Cleared whatever the outcome. A pointer still over the button counts as hovering again at the
  // next move or press.
  hovered_ = 0;
  pressed_ = 0;
  return hit;
}
