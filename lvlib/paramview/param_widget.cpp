// The editor contract's base behaviour and the animation colouring of value texts.
#include "lvlib/paramview/param_widget.h"

#include "lvlib/paramview/anim_button.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/static_text.h"
#include "orvane/resources/metrics.h"
#include "ovmessenger/messenger.h"

namespace {

// Maps a parameter's animation state onto the look of its value text, and holds the null-tolerant
// defaults that parameter editors inherit. Colouring runs from apColourParamText to one of the two
// colour getters, which read the preferences on each call and answer a packed integer that is
// unpacked just before it reaches the text field. The other free functions stand alone: a metric
// lookup, a decoder for enable notices and a container setter.
uint32_t Packed(const Orvane::OVColour& c) {
  return static_cast<uint32_t>(c.red) + static_cast<uint32_t>(c.green) * 256u +
         static_cast<uint32_t>(c.blue) * 65536u;
}

uint32_t PreferenceColour(const char* name, const Orvane::OVColour& fallback) {
  Orvane::OVColour colour = fallback;
  LV2PreferencesManager* prefs = LV2PreferencesManager::Instance();
  // The fallback is assigned again so that nothing a failed lookup may have left in colour gets
  // through.
  if (!prefs || !prefs->GetPreferences().GetInterfaceColour(name, colour)) colour = fallback;
  return Packed(colour);
}

// Alpha is not part of the packed value and comes back as 255: 0xF0A000 gives red 0, green 160,
// blue 240.
Orvane::OVColour Unpacked(uint32_t packed) {
  return Orvane::OVColour{static_cast<uint8_t>(packed & 0xff),
                          static_cast<uint8_t>((packed >> 8) & 0xff),
                          static_cast<uint8_t>((packed >> 16) & 0xff), 255};
}

}  // namespace

int32_t apMetric(int32_t key, int32_t defaultValue) {
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  return metrics ? metrics->GetMetric(key, defaultValue) : defaultValue;
}

bool apGuiEnableNotice(Orvane::OVMessage& message, int32_t& index, bool& enable) {
  const uint32_t id = message.GetMessageID();
  if (id != kNxParamGuiEnabledMessage && id != kNxParamGuiDisabledMessage) return false;
  const auto* data = static_cast<const int32_t*>(message.GetData());
  if (!data) return false;
  // The outputs are written only after the id and the data are accepted, so a false answer leaves
  // the caller's variables untouched.
  index = *data;
  enable = id == kNxParamGuiEnabledMessage;
  return true;
}

void apContain(Orvane::OVControl* control, Orvane::OVControl* container) {
  if (control && container) control->SetContainer(container);
}

void apParamWidget::Enable() {
  if (label_) label_->Enable();
}

void apParamWidget::Disable() {
  if (label_) label_->Disable();
}

void apParamWidget::RefreshAnimButton() {
  if (animButton_) animButton_->RefreshImage();
}

uint32_t apGetKeyedTextColour() { return PreferenceColour("keyedTextColour", {0, 192, 0, 255}); }

uint32_t apGetAnimTextColour() { return PreferenceColour("animTextColour", {0, 160, 240, 255}); }

void apColourParamText(nxBase* node, int paramIndex, int component, Orvane::OVEditText* text,
                       double frame) {
  if (!node || !text) return;
  if (node->IsParamComponentAnimated(paramIndex, component)) {
    const bool keyed = node->IsParamKeyedAtFrame(paramIndex, component, frame, 1.0);
    text->SetTextColour(Unpacked(keyed ? apGetKeyedTextColour() : apGetAnimTextColour()));
    text->SetFontType(Orvane::kOVSmallBoldSystemFont);
  } else {
    // Both properties are set back, because the field may still carry the colour and bold font of
    // an earlier call.
    text->SetTextColour(text->GetDefaultTextColour());
    text->SetFontType(Orvane::kOVSmallSystemFont);
  }
}
