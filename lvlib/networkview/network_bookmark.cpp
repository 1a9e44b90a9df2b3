// The bookmark bar's group and up-level buttons.
#include "lvlib/networkview/network_bookmark.h"

#include "lvlib/networkview/network_view.h"
#include "nxlib/nodes/base.h"

apNetworkBookmark::apNetworkBookmark(nxBase* group, ngRenderer* renderer, apNetworkView* view)
    : group_(group), renderer_(renderer), view_(view), colour_(apBookmarkColour(group)) {}

apNetworkBookmark::~apNetworkBookmark() = default;

void apNetworkBookmark::OnClick() {
  if (view_) view_->GoToNode(group_, true);
}

// The renderer has no panel or text drawing yet; GetFace holds what both states draw.
void apNetworkBookmark::Draw() {}

void apNetworkBookmark::DrawHighlighted() {}

std::string apNetworkBookmark::GetTooltipText() const {
  return group_ ? std::string(group_->Name().Str()) : std::string();
}

apNetworkButtonFace apNetworkBookmark::GetFace(bool highlight) const {
  return highlight ? apHighlightedButtonFace(colour_) : apNormalButtonFace(colour_);
}

apNetworkUpButton::apNetworkUpButton(ngRenderer* renderer, apNetworkView* view)
    : renderer_(renderer), view_(view) {}

apNetworkUpButton::~apNetworkUpButton() = default;

void apNetworkUpButton::OnClick() {
  if (view_) view_->GoUp();
}

void apNetworkUpButton::Draw() {}

void apNetworkUpButton::DrawHighlighted() {}

apNetworkButtonFace apNetworkUpButton::GetFace(bool highlight) const {
  return highlight ? apHighlightedButtonFace(colour_) : apNormalButtonFace(colour_);
}
