// The bookmark bar's group-menu button.
#include "lvlib/networkview/network_group_menu_button.h"

#include "lvlib/mainwindow/group_node_menu.h"
#include "lvlib/networkview/network_bookmark.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/paramview/popup_menu.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/point.h"

apNetworkGroupMenuButton::apNetworkGroupMenuButton(ngRenderer* renderer, ngBookmarkManager* bar,
                                                   apNetworkView* view)
    : renderer_(renderer),
      bar_(bar),
      view_(view),
      icon_(std::make_unique<Orvane::OVBitmapOpenGLTexture>()) {
  // Without a view the icon is set up with no context, so the button can be made without a window.
  icon_->SetupFromResource(view_ ? view_->GetContext() : nullptr, "", kIconName, 0, 1);
}

// Defaulted here because the header only declares the texture class, and deleting the icon needs
// its full type.
apNetworkGroupMenuButton::~apNetworkGroupMenuButton() = default;

// Turns the button's y, which grows upwards, into the menu's, which grows downwards: a view 200
// high and a button at 152.5 give 47.
int32_t apNetworkGroupMenuButton::MenuTop(int32_t viewHeight, float buttonY) {
  return static_cast<int32_t>(static_cast<float>(viewHeight) - buttonY);
}

// Show returns the chosen command, which is 16000 plus the group's place in gGroupNodeTable.
// Command 16009 therefore goes to entry 9.
void apNetworkGroupMenuButton::OnClick() {
  apPopupMenu* menu = bar_ ? bar_->GetGroupMenu() : nullptr;
  if (!menu || !view_) return;
  const Orvane::OVPoint at(0, MenuTop(view_->GetCanvasHeight(), y));
  const int32_t answer = menu->Show(view_, &at);
  // Below 16000: dismissed, or not a group.
  if (answer < kApNodeItemBase) return;
  const int32_t position = answer - kApNodeItemBase;
  // The table is a global that is rebuilt apart from this menu, so the position is checked against
  // its present count before it is used.
  if (!gGroupNodeTable || position >= gGroupNodeCount) return;
  // Last: showing another network deletes the bar's buttons, this one among them.
  apNetworkView* view = view_;
  view->GoToNode(gGroupNodeTable[position], true);
}

apNetworkButtonFace apNetworkGroupMenuButton::GetFace(bool highlight) const {
  return highlight ? apHighlightedButtonFace(colour_) : apNormalButtonFace(colour_);
}

// The panel is drawn first, so the icon lies on top of it.
void apNetworkGroupMenuButton::DrawFace(bool highlight) {
  const apNetworkButtonFace face = GetFace(highlight);
  apDrawButtonPanel(renderer_, *this, face);
  apDrawButtonIcon(icon_.get(), apButtonIconOrigin(*this, kApGroupMenuIconShift), face.iconOpacity);
}

void apNetworkGroupMenuButton::Draw() { DrawFace(false); }

void apNetworkGroupMenuButton::DrawHighlighted() { DrawFace(true); }
