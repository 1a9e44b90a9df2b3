// The colour picker's wells: a bitmap canvas filled with one colour, the drop well that can look
// empty, the variations well with its six cells, and the painters that may frame a well.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "nxlib/foundation/vector.h"
#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/resources/bitmap.h"

class LV2ColourPickerWellBorderPainter {
 public:
  virtual ~LV2ColourPickerWellBorderPainter() = default;
  virtual void Paint(Orvane::OVBitmap* bitmap) = 0;
};

// A two-pixel bevel; none of the picker's wells is given one.
class LV2MacColourPickerWellBorderPainter : public LV2ColourPickerWellBorderPainter {
 public:
  void Paint(Orvane::OVBitmap* bitmap) override;
};

class LV2ColourPickerWell : public Orvane::OVBitmapCanvas {
 public:
  // In the window, with a bitmap of the bounds' size.
  LV2ColourPickerWell(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~LV2ColourPickerWell() override;

  // Fills the bitmap with the colour's bytes, paints the border and flushes.
  virtual void SetColour(const nxFCol& colour);
  void PaintBorder();
  void SetBorderPainter(LV2ColourPickerWellBorderPainter* painter) { painter_ = painter; }
  // A well that reports clicks sends kColourWellClickedMessage on mouse-up.
  void SetReportsClicks(bool reports) { reportsClicks_ = reports; }
  bool ReportsClicks() const { return reportsClicks_; }

  void MouseDown(Orvane::OVMouseEvent&) override {}
  // kColourWellDoubleClickedMessage without data.
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent&) override {}

 protected:
  Orvane::OVBitmap* Bitmap() const { return bitmap_.get(); }

 private:
  std::unique_ptr<Orvane::OVBitmap> bitmap_;
  LV2ColourPickerWellBorderPainter* painter_ = nullptr;  // not owned
  bool reportsClicks_ = false;
};

class LV2ColourPickerDropWell : public LV2ColourPickerWell {
 public:
  LV2ColourPickerDropWell(const Orvane::OVRect& bounds, Orvane::OVWindow& window);

  // Stores the colour without drawing.
  void SetStoredColour(const nxFCol& colour) { colour_ = colour; }
  // The colour, or without one the checker; then the border and a flush.
  void Redraw();

  bool hasColour = false;

 private:
  nxFCol colour_;
};

class LV2ColourPickerVariationsWell : public LV2ColourPickerWell {
 public:
  LV2ColourPickerVariationsWell(const Orvane::OVRect& bounds, Orvane::OVWindow& window);

  // Stores the colour and draws its six variations.
  void SetColour(const nxFCol& colour) override;
  // Each cell that holds the point sends kColourWellDoubleClickedMessage with its colour.
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;

  const std::array<nxFCol, 6>& GetVariations() const { return variations_; }
  const std::array<Orvane::OVRect, 6>& GetCells() const { return cells_; }

 private:
  void DrawCells();

  nxFCol colour_;
  std::array<nxFCol, 6> variations_;
  std::array<Orvane::OVRect, 6> cells_{};
};
