// LV2NavigationWindow and its LV2NavigationPanel, the floating navigation pad; and the pad's
// regions, hit-map colours, buttons, speed strip and click-move disc, which the in-canvas pad
// shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/graphics/colour.h"
#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"
#include "orvane/input/mouse_tracker.h"
#include "orvane/lists/bitmap_list.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OVTooltip;
}

// ---- The navigation pad. Regions are named by the navigation message ids (10069 to 10095), 0
// for none; the speed ids 10086 to 10090 name the five steps of the speed strip.
struct LV2NavPadRegion {
  Orvane::OVColour colour;  // its colour in the hit map "nav_panel_hit", all four channels
  int id;
  const char* tooltip;  // null for the background
};
inline constexpr int kLV2NavPadRegionCount = 26;
extern const LV2NavPadRegion kLV2NavPadRegions[kLV2NavPadRegionCount];

// The region of a hit-map colour: exact equality of all four channels, else 0.
int LV2NavPadRegionForColour(const Orvane::OVColour& colour);
// The tooltip of a region, or null when it has none.
const char* LV2NavPadTooltip(int id);

// A pad button: its picture pair (index into the ten pairs) and its 32 x 32 rectangle.
struct LV2NavPadButton {
  int id;
  int picture;
  int32_t x, y;
};
inline constexpr int kLV2NavPadButtonCount = 14;
inline constexpr int kLV2NavPadPictureCount = 10;
inline constexpr int32_t kLV2NavPadButtonSize = 32;
extern const LV2NavPadButton kLV2NavPadButtons[kLV2NavPadButtonCount];
// The released and pressed picture names of each pair.
extern const char* const kLV2NavPadPictures[kLV2NavPadPictureCount][2];
// The button of a region, or null.
const LV2NavPadButton* LV2NavPadButtonFor(int id);
Orvane::OVRect LV2NavPadButtonRect(const LV2NavPadButton& button);
// x 44, y 183, 128 x 16.
Orvane::OVRect LV2NavPadSpeedStripRect();
// "nav_panel_speed_" and the step 1 to 5 of a speed id; any other speed is step 1.
std::string LV2NavPadSpeedImageName(uint32_t speed);
bool LV2NavPadIsSpeed(int id);
// What drawing a button spoils of its overlapping neighbours and so draws again: the button
// drawn released (0 when none) and whether the speed strip is drawn again.
struct LV2NavPadRedraw {
  int neighbour = 0;
  bool speedStrip = false;
};
LV2NavPadRedraw LV2NavPadRedrawAfter(int id);

// The click-move disc, in pad pixels (y downwards).
inline constexpr double kLV2NavPadDiscCentreX = 90.0;
inline constexpr double kLV2NavPadDiscCentreY = 90.0;
inline constexpr double kLV2NavPadDiscOuterRadius = 42.0;
inline constexpr double kLV2NavPadDiscInnerRadius = 8.0;
// The click-move vector of a pad point (right and up positive): zero within the inner radius,
// else the unit direction from the centre times min(1, d / (outer - inner)).
void LV2NavPadClickMoveVector(const Orvane::OVPoint& point, double& dx, double& dy);

// ---- The panel of the navigation window: sends a null target, so the connected preview moves.
class LV2NavigationPanel : public Orvane::OVBitmapCanvas {
 public:
  LV2NavigationPanel(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~LV2NavigationPanel() override;

  // The region under a panel point; 0 without a hit map or for a colour not in the table.
  int HitTest(const Orvane::OVPoint& point) const;
  void DrawButton(int id, bool pressed, bool flush);
  void DrawAllButtons();
  void DrawSpeedIndicator(bool flush);
  void LoadButtonImages();
  void SendClickMove(const Orvane::OVPoint& point);

  void MouseDown(Orvane::OVMouseEvent& event) override;
  // Exactly what a press does.
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent& event) override;
  void HandleTrackedMouseUp(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleTrackedMouseMoved(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  uint32_t GetSpeed() const { return speed_; }
  int GetCurrentAction() const { return currentAction_; }
  int GetLastTooltipId() const { return lastTooltipId_; }
  // Made only when special tooltips were on at construction.
  Orvane::OVTooltip* GetTooltip() const { return tooltip_.get(); }
  Orvane::OVBitmap* GetHitMap() const { return hitMap_.get(); }
  Orvane::OVMouseTracker& GetMouseTracker() { return tracker_; }

 private:
  std::unique_ptr<Orvane::OVBitmap> picture_;  // "nav_panel", shown and drawn into
  std::unique_ptr<Orvane::OVBitmap> hitMap_;   // "nav_panel_hit", never shown
  Orvane::OVBitmap cleanBackground_;           // restores a button's rectangle before drawing
  std::unique_ptr<Orvane::OVBitmap> speedPicture_;
  Orvane::OVBitmapList pictures_[kLV2NavPadPictureCount];  // 2 released, 1 pressed
  Orvane::OVRect buttonRects_[kLV2NavPadButtonCount] = {};
  Orvane::OVRect speedStrip_ = {};
  std::unique_ptr<Orvane::OVTooltip> tooltip_;
  int lastTooltipId_ = 0;
  uint32_t speed_ = 0;
  int currentAction_ = 0;
  Orvane::OVMouseTracker tracker_;
};

// ---- The small floating tool window holding the panel.
class LV2NavigationWindow : public Orvane::OVWindow {
 public:
  static constexpr Orvane::OVWindowType kWindowType = 4;
  static constexpr uint32_t kWindowFlags = 24;
  static constexpr const char* kTitle = "LV4 Navigation";

  explicit LV2NavigationWindow(Orvane::OVCommander* commander);
  ~LV2NavigationWindow() override;
  // The manager exists before any message is handled: the panel's commands need it.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // Makes the panel, 180 x 180 at the top-left corner.
  void Setup() override;
  LV2NavigationPanel* GetPanel() const { return panel_; }

 private:
  LV2NavigationPanel* panel_ = nullptr;  // owned by the window's control list
};
