// apNetworkBookmark and apNetworkUpButton: the bookmark bar's buttons that show a group of the
// project, and the one that shows the parent network.
#pragma once

#include <string>

#include "lvlib/networkview/network_button_face.h"
#include "lvlib/networkview/ng_item.h"

class apNetworkView;
class ngRenderer;
class nxBase;

class apNetworkBookmark : public ngItem {
 public:
  // None of the three is owned.
  apNetworkBookmark(nxBase* group, ngRenderer* renderer, apNetworkView* view);
  ~apNetworkBookmark() override;

  // The view goes to the group.
  void OnClick() override;
  void Draw() override;
  void DrawHighlighted() override;
  std::string GetTooltipText() const override;

  apNetworkButtonFace GetFace(bool highlight) const;
  nxBase* GetGroup() const { return group_; }
  const nxFCol& GetColour() const { return colour_; }

 private:
  nxBase* group_;
  ngRenderer* renderer_;
  apNetworkView* view_;
  nxFCol colour_;
};

class apNetworkUpButton : public ngItem {
 public:
  static constexpr const char* kLabel = "Up Level";

  apNetworkUpButton(ngRenderer* renderer, apNetworkView* view);
  ~apNetworkUpButton() override;

  // The view shows the parent network.
  void OnClick() override;
  void Draw() override;
  void DrawHighlighted() override;

  apNetworkButtonFace GetFace(bool highlight) const;

 private:
  ngRenderer* renderer_;
  apNetworkView* view_;
  nxFCol colour_{0.5f, 0.5f, 0.5f};
};
