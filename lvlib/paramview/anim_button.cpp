// The animation key button: its menu by parameter type, the key commands inside undo tokens,
// and the process-wide key images tinted with the preference colours.
#include "lvlib/paramview/anim_button.h"

#include <memory>
#include <string>

#include "lvlib/animation/anim_key_selection.h"
#include "lvlib/animation/animation_pane_manager.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/paramview/param_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Names both the icon manager's icon for a parameter without animation and the resource that the
// key images are drawn onto.
constexpr const char* kPlainIcon = "paramanim";

// The two tinted pictures shared by all buttons: keyed for a key at the current frame, animated
// for a parameter that has animation but no key there. The counter rises with each build, while
// built just records that one has happened.
struct KeyImages {
  Orvane::OVBitmap keyed;
  Orvane::OVBitmap animated;
  bool built = false;
  int builds = 0;
};

KeyImages& Images() {
  static KeyImages* images = new KeyImages();  // process-wide, never freed
  return *images;
}

Orvane::OVMenuItem CommandItem(const char* text, uint32_t number) {
  Orvane::OVMenuItem item;
  item.SetText(text);
  item.SetCommand(Orvane::OVCommand(kApCommandCode, number));
  return item;
}

// The component texts of a type that keys by component, or null.
const char* const* ComponentNames(int type) {
  static const char* const kXYZ[] = {"X", "Y", "Z"};
  static const char* const kRGB[] = {"R", "G", "B"};
  switch (type) {
    // Both vector types share the three names, so the caller must stop after two for
    // kNxParam2Vector.
    case kNxParamVector:
    case kNxParam2Vector:
      return kXYZ;
    case kNxParamFCol:
      return kRGB;
    default:
      return nullptr;
  }
}

// Runs `work` inside an undo token of the kind.
template <class Work>
void InUndoToken(int32_t kind, Work work) {
  // The token is in place before work runs and is cleared after it, so the changes work makes fall
  // under one operation of this kind.
  bool created = false;
  const nxUndoToken token = nxGetAndSetNewUndoToken(nxUndoOperation(kind), created);
  work();
  nxClearUndoToken(token);
}

}  // namespace

apAnimButton::apAnimButton(Orvane::OVControl* container, Orvane::OVWindow* window, nxBase* node,
                           unsigned int paramIndex)
    : Orvane::OVMenuPanelButton(Orvane::OVRect{0, 0, 10, 10}, "", nullptr, 0, 1, *window, 0),
      node_(node),
      paramIndex_(paramIndex) {
  if (container) SetContainer(container);
  BuildMenu();
  // The first button builds the shared images for all later ones. This has to come before
  // RefreshImage(), which may hand one of them to SetImage.
  if (!Images().built) apBuildKeyImages();
  Orvane::OVBitmap icon;
  // RefreshImage() returns at once when there is no node, so the plain icon is set here to give
  // such a button a picture too.
  if (LV2IconManager::Instance()->GetIcon(kPlainIcon, icon)) SetImage(icon);
  if (node_) ListenTo(node_);
  ListenTo(LV2Core::Instance());
  RefreshImage();
}

apAnimButton::~apAnimButton() = default;

void apAnimButton::BuildMenu() {
  auto* menu = new Orvane::OVMenu();
  // Without a node the type is -1, which has no component names, so the menu gets single key and
  // remove items instead of submenus.
  const int type = node_ ? node_->ParamType(static_cast<int>(paramIndex_)) : -1;
  const char* const* names = ComponentNames(type);
  const int count = type == kNxParam2Vector ? 2 : 3;
  struct Group {
    const char* title;
    const char* all;
    const char* each;
    uint32_t first;
  };
  const Group groups[2] = {{"Set animation key", "Key all", "Key ", kApKeyAll},
                           {"Remove animation key", "Remove all", "Remove ", kApRemoveKeyAll}};
  for (const Group& group : groups) {
    if (!names) {
      menu->AppendAMenuItem(CommandItem(group.title, group.first));
      continue;
    }
    auto sub = std::make_shared<Orvane::OVMenu>();
    sub->AppendAMenuItem(CommandItem(group.all, group.first));
    for (int k = 0; k < count; ++k) {
      const std::string text = std::string(group.each) + names[k];
      // Component commands directly follow the "all" command of their group. For a vector, k = 1
      // gives "Key Y" with kApKeyAll + 2, which RunCommand turns back into component 1. The
      // command ids must stay consecutive for this.
      sub->AppendAMenuItem(CommandItem(text.c_str(), group.first + 1 + static_cast<uint32_t>(k)));
    }
    Orvane::OVMenuItem opener;
    opener.SetText(group.title);
    opener.SetSubMenu(sub);
    menu->AppendAMenuItem(opener);
  }
  menu->AppendASeparator();
  menu->AppendAMenuItem(CommandItem("Import animation file...", kApImportAnimFile));
  menu->AppendAMenuItem(CommandItem("Delete animation", kApDeleteAnim));
  menu->AppendAMenuItem(CommandItem("Show in Animation Panel", kApShowInAnimPanel));
  SetMenu(*menu, 1);
}

void apAnimButton::PrepareMenu() {
  Orvane::OVMenuPanelButton::PrepareMenu();
  Orvane::OVMenu* menu = GetMenu();
  if (!menu || !node_) return;
  const int index = static_cast<int>(paramIndex_);
  // Asked with component -1, the parameter as a whole. All the remove items share this one answer,
  // so "Remove X" is not judged by the X component alone.
  const bool keyed = node_->IsParamKeyedAtFrame(index, -1, node_->GetCurrentFrame(), 1.0);
  const bool animated = node_->IsParamAnimated(index);
  auto set = [menu](uint32_t number, bool enabled) {
    const Orvane::OVCommand command(kApCommandCode, number);
    if (enabled)
      menu->EnableMenuItem(command, true);
    else
      menu->DisableMenuItem(command, true);
  };
  for (uint32_t n = kApKeyAll; n <= kApKeyZ; ++n) set(n, true);
  for (uint32_t n = kApRemoveKeyAll; n <= kApRemoveKeyZ; ++n) set(n, keyed);
  set(kApImportAnimFile, true);
  set(kApDeleteAnim, animated);
  set(kApShowInAnimPanel, true);
}

void apAnimButton::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  int32_t index = 0;
  bool enable = false;
  // An enable notice from the node ends here even when it concerns another parameter; just the one
  // with this button's index changes the button.
  if (node_ && sender == node_ && apGuiEnableNotice(message, index, enable)) {
    if (index == static_cast<int32_t>(paramIndex_)) {
      if (enable)
        Enable();
      else
        Disable();
    }
    return;
  }
  // This picks again from the shared images without tinting them, so new colours show only if
  // apBuildKeyImages() has run before the message arrives.
  if (sender == LV2Core::Instance() && id == kPreferencesChangedMessage) {
    RefreshImage();
    return;
  }
  // Other messages from the node are dropped and do not reach the base class.
  if (sender == node_) return;
  Orvane::OVMenuPanelButton::ReceiveAMessage(sender, message);
}

void apAnimButton::ValueChanged() {
  Orvane::OVMenuPanelButton::ValueChanged();
  RunCommand(GetMenuValueCommand());
}

// Chooses among three states, kept in shownState_: 0 for no animation, 1 for animation without a
// key at the current frame, 2 for a key there. Without a node both the picture and the state stay
// as they were.
void apAnimButton::RefreshImage() {
  if (!node_) return;
  const int index = static_cast<int>(paramIndex_);
  const double frame = node_->GetCurrentFrame();
  if (node_->IsParamAnimated(index)) {
    const bool keyed = node_->IsParamKeyedAtFrame(index, -1, frame, 1.0);
    SetImage(keyed ? apKeyedKeyImage() : apAnimatedKeyImage());
    shownState_ = keyed ? 2 : 1;
    return;
  }
  Orvane::OVBitmap icon;
  if (LV2IconManager::Instance()->GetIcon(kPlainIcon, icon)) SetImage(icon);
  shownState_ = 0;
}

void apAnimButton::RunCommand(const Orvane::OVCommand& command) {
  const Orvane::OVSignature& s = command.GetSignature();
  // The branches below compare ranges, so they depend on the order of the ids: key commands,
  // remove commands, import, delete, show. An id outside that span or with another code does
  // nothing.
  if (!node_ || s.code != kApCommandCode || s.number < kApKeyAll || s.number > kApShowInAnimPanel)
    return;
  const int index = static_cast<int>(paramIndex_);
  const double frame = node_->GetCurrentFrame();
  if (s.number <= kApKeyZ) {
    // The "all" command gives -1, which stands for every component, and X, Y and Z give 0, 1 and
    // 2. The cast comes before the subtraction so that -1 is reached in signed arithmetic.
    const int component = static_cast<int>(s.number - kApKeyAll) - 1;
    InUndoToken(kApUndoSetKey, [&] {
      node_->SetParamKey(index, component, frame, 1);
      // Once the key is set, the parameter's value is taken again from its animation at the same
      // frame.
      node_->UpdateParamFromAnim(index, frame);
    });
  } else if (s.number <= kApRemoveKeyZ) {
    const int component = static_cast<int>(s.number - kApRemoveKeyAll) - 1;
    InUndoToken(kApUndoRemoveKey, [&] {
      node_->RemoveParamKey(index, component, frame, 1);
      // With no key left nothing is written, so the views hear of it through the report.
      if (!node_->UpdateParamFromAnim(index, frame))
        node_->ReportParamAnimChanged(index, nxWhoSystem);
    });
  } else if (s.number == kApImportAnimFile) {
    Import();
  } else if (s.number == kApDeleteAnim) {
    InUndoToken(kApUndoDeleteAnim, [&] {
      node_->DeleteParamAnim(index);
      node_->ReportParamAnimChanged(index, nxWhoSystem);
    });
  } else if (s.number == kApShowInAnimPanel) {
    apAnimationPaneManager::Instance()->ShowAnimationPaneFor(AnimationPaneCurve());
  }
}

// Note that the whole parameter is -2 here, whereas the key commands pass -1.
apAnimCurveRef apAnimButton::AnimationPaneCurve() const {
  // The parameter as a whole, every component.
  return apAnimCurveRef(node_, static_cast<int>(paramIndex_), -2);
}

void apAnimButton::Import() {
  Orvane::OVFile file;
  int32_t accepted = 0;
  // Both a failed call and a dialog closed without a choice leave before the undo token is made,
  // so cancelling records nothing.
  if (!Orvane::OVFileManager::Instance()->GetFileForOpening("", {}, nullptr, file, accepted,
                                                            nullptr) ||
      !accepted)
    return;
  std::string path;
  if (!file.GetFullPath(path) || path.empty()) return;
  InUndoToken(kApUndoReadMotionFile,
              [&] { node_->ReadParamFile(static_cast<int>(paramIndex_), path.c_str()); });
}

// ---- key images

Orvane::OVColour apKeyTintPixel(const Orvane::OVColour& mask, uint32_t colour) {
  // The colour is packed with its first channel in the lowest byte: 0x00336699 gives 0x99, 0x66,
  // 0x33. The mask adds nothing but its alpha, and the top byte of the colour is ignored.
  return Orvane::OVColour{static_cast<uint8_t>(colour & 0xff),
                          static_cast<uint8_t>((colour >> 8) & 0xff),
                          static_cast<uint8_t>((colour >> 16) & 0xff), mask.alpha};
}

void apMakeKeyImage(Orvane::OVBitmap& result, uint32_t colour) {
  Orvane::OVBitmap plain, base, mask;
  plain.LoadFromResource("", kPlainIcon, false);
  base.LoadFromResource("", "anim_button_keyframe_base", false);
  mask.LoadFromResource("", "anim_button_keyframe_mask", false);
  // The tint has the mask's size, so each pixel is written at the position it was read from.
  Orvane::OVBitmap tint(mask.GetWidth(), mask.GetHeight(), false);
  for (uint32_t y = 0; y < mask.GetHeight(); ++y)
    for (uint32_t x = 0; x < mask.GetWidth(); ++x) {
      Orvane::OVColour pixel;
      mask.GetPixel(x, y, pixel);
      tint.SetPixel(x, y, apKeyTintPixel(pixel, colour));
    }
  auto whole = [](const Orvane::OVBitmap& b) {
    return Orvane::OVRect{0, 0, static_cast<int32_t>(b.GetHeight()),
                          static_cast<int32_t>(b.GetWidth())};
  };
  // The tint must go onto the base before the base goes onto the plain icon. In the other order
  // the result would hold the base without its colour.
  base.BlitIn(tint, whole(tint), whole(base));
  plain.BlitIn(base, whole(base), whole(plain));
  result = plain;
}

// Tints both images from the current colours on every call, without looking at built; the
// constructor does that check. Calling it again is how changed colours get into the shared images.
void apBuildKeyImages() {
  KeyImages& images = Images();
  apMakeKeyImage(images.keyed, apGetKeyedTextColour());
  apMakeKeyImage(images.animated, apGetAnimTextColour());
  images.built = true;
  ++images.builds;
}

const Orvane::OVBitmap& apKeyedKeyImage() { return Images().keyed; }
const Orvane::OVBitmap& apAnimatedKeyImage() { return Images().animated; }
int apKeyImageBuildCount() { return Images().builds; }
