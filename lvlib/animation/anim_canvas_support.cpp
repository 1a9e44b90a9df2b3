// The animation canvases' shared colours, font, working-range query and rubber band.
#include "lvlib/animation/anim_canvas_support.h"

#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/app_utilities.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/graphics/colour.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/windows/menu_manager.h"
#include "ovmessenger/messenger.h"

// Gives the animation canvases their common look and behaviour from free functions that keep no
// state of their own. Colours, font path, pasteable keys and menu items are looked up at the time
// of the call, so a canvas that stores a result must ask again to see a change.
void apAnimNetworkViewColours(apAnimRGB& background, apAnimRGB& connection) {
  const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // Scales a channel from 0 to 255 down to 0 to 1: 51 becomes 0.2.
  auto rgb = [](const Orvane::OVColour& c) {
    return apAnimRGB{c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f};
  };
  background = rgb(prefs.networkViewBackgroundColour);
  connection = rgb(prefs.networkViewConnectionColour);
}

FTGLFonts::FontPtr apAnimLoadCanvasFont() {
  nxString path;
  if (!apGetDefaultFontPath(path)) return nullptr;
  return FTGLFonts::LoadTextureFont(path, 8);
}

double apAnimTextAdvance(FTFont* font, const std::string& text) {
  return FTGLFonts::Advance(font, text.c_str());
}

double apAnimTextAscender(const FTFont* font) { return FTGLFonts::Ascender(font); }

void apAnimQueryWorkingRange(Orvane::OVMessenger& canvas, double& start, double& end) {
  double range[2] = {0, 0};
  // The array is on the stack, so a receiver must fill it before this call returns and must not
  // keep the pointer.
  canvas.SendAMessage(kQueryFrameRangeMessage, range);
  end = range[0];
  start = range[1];
}

// Items are enabled here and not disabled, so without a selection the editing items keep the state
// they already had.
void apAnimEnableKeyEditCommands(bool hasSelection) {
  Orvane::OVMenuManager* menus = Orvane::OVMenuManager::Instance();
  if (hasSelection) {
    for (const Orvane::OVSignature& s :
         {Orvane::kOVCutCommand, Orvane::kOVCopyCommand, Orvane::kOVDeleteCommand,
          Orvane::kOVDuplicateCommand, Orvane::kOVDeselectCommand})
      menus->EnableMenuItemsForCommand(Orvane::OVCommand(s));
  }
  if (apAnimationController::CanPasteKeys())
    menus->EnableMenuItemsForCommand(Orvane::OVCommand(Orvane::kOVPasteCommand));
  menus->EnableMenuItemsForCommand(Orvane::OVCommand(Orvane::kOVSelectAllCommand));
}

void apAnimDrawRubberBand(double x0, double y0, double x1, double y1) {
  auto& gl = Orvane::OVGetOpenGLCalls();
  auto loop = [&gl, x0, y0, x1, y1] {
    gl.begin(Orvane::kOVGLLineLoop);
    gl.vertex3f(static_cast<float>(x0), static_cast<float>(y0), 0);
    gl.vertex3f(static_cast<float>(x1), static_cast<float>(y0), 0);
    gl.vertex3f(static_cast<float>(x1), static_cast<float>(y1), 0);
    gl.vertex3f(static_cast<float>(x0), static_cast<float>(y1), 0);
    gl.end();
  };
  gl.color3f(1, 1, 1);
  loop();
  gl.color3f(0, 0, 0);
  gl.enable(Orvane::kOVGLLineStipple);
  // The pattern 0xAAAA sets every other bit, so black pixels alternate with the white outline
  // beneath and the band shows on light and dark backgrounds alike.
  gl.lineStipple(1, 0xAAAA);
  loop();
  // Stippling is global state: left on, it would break up lines drawn later.
  gl.disable(Orvane::kOVGLLineStipple);
}
