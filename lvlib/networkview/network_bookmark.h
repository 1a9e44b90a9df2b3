// apNetworkBookmark and apNetworkUpButton: the bookmark bar's buttons that show a group of the
// project, and the one that shows the parent network.
#pragma once

#include <memory>
#include <string>

#include "lvlib/networkview/network_button_face.h"
#include "lvlib/networkview/ng_item.h"

class apNetworkView;
class ngRenderer;
class nxBase;

namespace Orvane {
class OVBitmapOpenGLTexture;
}

// The bar's buttons draw in canvas pixels from the bottom left. The face over the button's
// rectangle, through the renderer; nothing without one.
void apDrawButtonPanel(const ngRenderer* renderer, const ngItem& button,
                       const apNetworkButtonFace& face);
// A 16 by 16 icon in white at the opacity, its bottom left corner at the origin and the
// bitmap's first row at the top; nothing without an icon.
void apDrawButtonIcon(Orvane::OVBitmapOpenGLTexture* icon, const nx2Vector& origin, float opacity);

class apNetworkBookmark : public ngItem {
 public:
  // None of the three is owned.
  apNetworkBookmark(nxBase* group, ngRenderer* renderer, apNetworkView* view);
  ~apNetworkBookmark() override;

  // The view goes to the group.
  void OnClick() override;
  void Draw() override;
  void DrawHighlighted() override;
  // The group's name; its width in the renderer's medium font, which the label shows cut to
  // the button's width less 8.
  std::string GetTooltipText() const override;
  bool IsLabelClipped() const override;
  float GetLabelWidth() const override;

  apNetworkButtonFace GetFace(bool highlight) const;
  nxBase* GetGroup() const { return group_; }
  const nxFCol& GetColour() const { return colour_; }

 private:
  void DrawFace(bool highlight);

  nxBase* group_;
  ngRenderer* renderer_;
  apNetworkView* view_;
  nxFCol colour_;
};

class apNetworkUpButton : public ngItem {
 public:
  static constexpr const char* kLabel = "Up Level";
  static constexpr const char* kIconName = "network_up_level_arrow";

  apNetworkUpButton(ngRenderer* renderer, apNetworkView* view);
  ~apNetworkUpButton() override;

  // The view shows the parent network.
  void OnClick() override;
  void Draw() override;
  void DrawHighlighted() override;

  apNetworkButtonFace GetFace(bool highlight) const;
  // Null when the icon could not be made.
  Orvane::OVBitmapOpenGLTexture* GetIcon() const { return icon_.get(); }

 private:
  void DrawFace(bool highlight);

  ngRenderer* renderer_;
  apNetworkView* view_;
  nxFCol colour_{0.5f, 0.5f, 0.5f};
  std::unique_ptr<Orvane::OVBitmapOpenGLTexture> icon_;
};
