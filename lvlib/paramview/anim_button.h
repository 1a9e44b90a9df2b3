// apAnimButton: the small menu button of an animatable parameter row; its image tells whether
// the parameter is animated and keyed at the current frame, its menu keys and unkeys.
#pragma once

#include <cstdint>

#include "lvlib/animation/anim_key_selection.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/core/commander.h"
#include "orvane/resources/bitmap.h"

class nxBase;

// The code of the application's commands.
inline constexpr uint32_t kApCommandCode = Orvane::OVFourCharCode("APLV");

// The key button's command numbers.
enum apAnimButtonCommand : uint32_t {
  kApKeyAll = 28,
  kApKeyX = 29,
  kApKeyY = 30,
  kApKeyZ = 31,
  kApRemoveKeyAll = 32,
  kApRemoveKeyX = 33,
  kApRemoveKeyY = 34,
  kApRemoveKeyZ = 35,
  kApImportAnimFile = 36,
  kApDeleteAnim = 37,
  kApShowInAnimPanel = 38,
};

// Undo operation kinds of the key commands.
enum apAnimUndoKind : int32_t {
  kApUndoSetKey = 1,
  kApUndoRemoveKey = 2,
  kApUndoReadMotionFile = 3,
  kApUndoDeleteAnim = 4,
};

class apAnimButton : public Orvane::OVMenuPanelButton {
 public:
  apAnimButton(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
               unsigned int paramIndex);
  ~apAnimButton() override;

  // Enables and disables the items for the keys at the node's current frame.
  void PrepareMenu() override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The keyed image, the animated image or the plain icon.
  void RefreshImage();
  // The chosen item's command runs.
  void ValueChanged() override;
  // Runs a menu command; nothing for another code or a number outside 28 to 38.
  void RunCommand(const Orvane::OVCommand& command);

  nxBase* GetNode() const { return node_; }
  unsigned int GetParamIndex() const { return paramIndex_; }
  // 0 plain icon, 1 animated image, 2 keyed image: what RefreshImage showed last.
  int GetShownState() const { return shownState_; }
  // What "Show in Animation Panel" asks the animation panes to show: the parameter as a whole.
  apAnimCurveRef AnimationPaneCurve() const;

 private:
  void BuildMenu();
  void Import();

  nxBase* node_;  // not owned
  unsigned int paramIndex_;
  int shownState_ = 0;
};

// The keyed and animated images, built from the icons and the preference colours; process-wide
// and rebuilt when the preferences change.
void apBuildKeyImages();
void apMakeKeyImage(Orvane::OVBitmap& result, uint32_t colour);
const Orvane::OVBitmap& apKeyedKeyImage();
const Orvane::OVBitmap& apAnimatedKeyImage();
// How often the images were built in this process.
int apKeyImageBuildCount();
// One pixel of the tint laid over the key base: the colour (packed r + g * 256 + b * 65536)
// with the mask's alpha.
Orvane::OVColour apKeyTintPixel(const Orvane::OVColour& mask, uint32_t colour);
