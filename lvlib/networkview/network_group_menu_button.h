// apNetworkGroupMenuButton: the bookmark bar's button that opens a menu of every bookmark of the
// shown network and shows the chosen group.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/networkview/network_button_face.h"
#include "lvlib/networkview/ng_item.h"

class apNetworkView;
class ngBookmarkManager;
class ngRenderer;

namespace Orvane {
class OVBitmapOpenGLTexture;
}

class apNetworkGroupMenuButton : public ngItem {
 public:
  static constexpr const char* kIconName = "network_group_menu_button";

  // None of the three is owned; the icon is loaded into the view's context.
  apNetworkGroupMenuButton(ngRenderer* renderer, ngBookmarkManager* bar, apNetworkView* view);
  ~apNetworkGroupMenuButton() override;

  // Shows the bar's group menu level with the button's bottom edge; a group chosen from it is
  // shown with GoToNode.
  void OnClick() override;
  void Draw() override;
  void DrawHighlighted() override;

  apNetworkButtonFace GetFace(bool highlight) const;
  // The menu's point in the view's control coordinates (y down): the left edge, level with the
  // button's bottom edge, truncated.
  static int32_t MenuTop(int32_t viewHeight, float buttonY);
  // Null when the icon could not be made.
  Orvane::OVBitmapOpenGLTexture* GetIcon() const { return icon_.get(); }

 private:
  void DrawFace(bool highlight);

  ngRenderer* renderer_;
  ngBookmarkManager* bar_;
  apNetworkView* view_;
  nxFCol colour_{0.5f, 0.5f, 0.5f};
  std::unique_ptr<Orvane::OVBitmapOpenGLTexture> icon_;
};
