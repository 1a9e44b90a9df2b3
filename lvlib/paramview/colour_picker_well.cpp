// The colour picker's wells and the bevel painter.
#include "lvlib/paramview/colour_picker_well.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/colour_picker_maths.h"

namespace {

// Each well draws into a bitmap it owns and lends to its canvas base as a raw pointer. A redraw
// fills the bitmap, lets the optional painter draw over the fill and then flushes. Mouse-ups and
// double clicks leave as messages, so a well does not know who acts on them. Extents are clamped
// at zero, since inverted bounds cast to unsigned would ask for a huge bitmap.
uint32_t Extent(int32_t from, int32_t to) {
  return to > from ? static_cast<uint32_t>(to - from) : 0;
}

}  // namespace

// Writes only the pixels that BevelPixel claims, so the fill inside the frame stays. The fill must
// therefore come first.
void LV2MacColourPickerWellBorderPainter::Paint(Orvane::OVBitmap* bitmap) {
  if (!bitmap) return;
  const auto w = static_cast<int32_t>(bitmap->GetWidth());
  const auto h = static_cast<int32_t>(bitmap->GetHeight());
  Orvane::OVColour colour;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (lvpicker::BevelPixel(x, y, w, h, colour))
        bitmap->SetPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y), colour);
}

LV2ColourPickerWell::LV2ColourPickerWell(const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : OVBitmapCanvas(bounds, window),
      bitmap_(std::make_unique<Orvane::OVBitmap>(Extent(bounds.left, bounds.right),
                                                 Extent(bounds.top, bounds.bottom), false)) {
  SetBitmap(bitmap_.get());
  DeclareMouseHandlers(kMouseDownHandler | kMouseUpHandler | kMouseMovedHandler |
                       kMouseDoubleClickedHandler);
}

// The bitmap is freed before the base destructor runs, so the base must let go of its pointer
// here.
LV2ColourPickerWell::~LV2ColourPickerWell() { SetBitmap(nullptr); }

void LV2ColourPickerWell::SetColour(const nxFCol& colour) {
  if (!bitmap_) return;
  bitmap_->FillEntireBitmap(lvpicker::ToBytes(colour));
  PaintBorder();
  Flush();
}

void LV2ColourPickerWell::PaintBorder() {
  if (painter_) painter_->Paint(bitmap_.get());
}

void LV2ColourPickerWell::MouseDoubleClicked(Orvane::OVMouseEvent&) {
  SendAMessage(kColourWellDoubleClickedMessage, nullptr);
}

void LV2ColourPickerWell::MouseUp(Orvane::OVMouseEvent&) {
  if (reportsClicks_) SendAMessage(kColourWellClickedMessage, nullptr);
}

LV2ColourPickerDropWell::LV2ColourPickerDropWell(const Orvane::OVRect& bounds,
                                                 Orvane::OVWindow& window)
    : LV2ColourPickerWell(bounds, window) {
  // hasColour is still false here, so a new drop well starts with the checker.
  Redraw();
}

// Draws from hasColour and the stored colour alone. A fill through the inherited SetColour changes
// neither, so the next Redraw replaces it.
void LV2ColourPickerDropWell::Redraw() {
  Orvane::OVBitmap* bitmap = Bitmap();
  if (!bitmap) return;
  if (hasColour) {
    bitmap->FillEntireBitmap(lvpicker::ToBytes(colour_));
  } else {
    const auto w = static_cast<int32_t>(bitmap->GetWidth());
    const auto h = static_cast<int32_t>(bitmap->GetHeight());
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        bitmap->SetPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                         lvpicker::CheckerPixel(x, y, w, h));
  }
  PaintBorder();
  Flush();
}

LV2ColourPickerVariationsWell::LV2ColourPickerVariationsWell(const Orvane::OVRect& bounds,
                                                             Orvane::OVWindow& window)
    : LV2ColourPickerWell(bounds, window),
      cells_(lvpicker::LayoutCells(bounds.right - bounds.left, bounds.bottom - bounds.top)) {}

void LV2ColourPickerVariationsWell::SetColour(const nxFCol& colour) {
  colour_ = colour;
  variations_ = lvpicker::Variations(colour);
  DrawCells();
  PaintBorder();
  Flush();
}

void LV2ColourPickerVariationsWell::DrawCells() {
  Orvane::OVBitmap* bitmap = Bitmap();
  if (!bitmap) return;
  // The cells leave gaps: in a 60 x 40 well the row y = 20 belongs to none of them, and this fill
  // is what shows there.
  bitmap->FillEntireBitmap(lvpicker::Grey(255));
  for (size_t i = 0; i < cells_.size(); ++i)
    bitmap->FillRect(cells_[i], lvpicker::ToBytes(variations_[i]));
}

void LV2ColourPickerVariationsWell::MouseDoubleClicked(Orvane::OVMouseEvent& event) {
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (!Orvane::OVIsPointInRect(event.localPosition, cells_[i])) continue;
    // The message points at this local copy, which ends with the loop step. A listener must copy
    // the colour while it handles the message, and cannot alter variations_ through it.
    nxFCol colour = variations_[i];
    SendAMessage(kColourWellDoubleClickedMessage, &colour);
  }
}
