// apGLBillboardUpdateState: set-up from the project's first enabled sunlight and the node.
#include "lvlib/preview/billboard_update_state.h"

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/view3d/preview_display_options.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/base.h"

// Takes a snapshot of the sun, preview colour and highlight that billboard textures depend on, so
// that two snapshots can be compared to see whether anything relevant changed. The one-argument
// Setup looks up the open project and hands its root to the other overload, which reads the node
// tree and then the node's preview handler. A colour tag of 0 counts as unspecified: assignment
// does not carry it over and comparison lets it match any tag.
apGLBillboardUpdateState& apGLBillboardUpdateState::operator=(
    const apGLBillboardUpdateState& other) {
  if (this == &other) return *this;
  initialised_ = other.initialised_;
  sunFound_ = other.sunFound_;
  sunHeading_ = other.sunHeading_;
  sunElevation_ = other.sunElevation_;
  usePreviewColour_ = other.usePreviewColour_;
  previewColour_.r = other.previewColour_.r;
  previewColour_.g = other.previewColour_.g;
  previewColour_.b = other.previewColour_.b;
  previewColour_.flag = other.previewColour_.flag;
  if (other.previewColour_.tag != 0) previewColour_.tag = other.previewColour_.tag;
  highlighted_ = other.highlighted_;
  return *this;
}

bool apGLBillboardUpdateState::operator==(const apGLBillboardUpdateState& other) const {
  // This agreement is not transitive: 100 matches 0 and 0 matches 200, but 100 does not match 200.
  const bool tagsAgree = previewColour_.tag == other.previewColour_.tag ||
                         previewColour_.tag == 0 || other.previewColour_.tag == 0;
  return sunFound_ == other.sunFound_ && sunHeading_ == other.sunHeading_ &&
         sunElevation_ == other.sunElevation_ && usePreviewColour_ == other.usePreviewColour_ &&
         previewColour_.r == other.previewColour_.r && previewColour_.g == other.previewColour_.g &&
         previewColour_.b == other.previewColour_.b && tagsAgree &&
         highlighted_ == other.highlighted_;
}

void apGLBillboardUpdateState::Setup(nxBase* node) {
  LV2Core* core = LV2Core::Instance();
  Setup(node, core ? core->GetProject() : nullptr);
}

void apGLBillboardUpdateState::Setup(nxBase* node, nxBase* projectRoot) {
  // Everything but the highlight is reset before the null check, so a reused state keeps no sun or
  // colour from an earlier project.
  initialised_ = 0;
  sunFound_ = 0;
  sunHeading_ = 0.0;
  sunElevation_ = 0.0;
  usePreviewColour_ = 0;
  previewColour_ = nxManRgb(1.0f, 1.0f, 1.0f, 100);
  if (!projectRoot) return;
  for (nxBase* n = projectRoot; n; n = n->NextInTree()) {
    if (!(n->RegisteredClassName() == "sunlight")) continue;
    // A sunlight whose "enable" cannot be read counts as enabled.
    unsigned char enabled = 1;
    if (!n->GetParam("enable", enabled, nullptr)) enabled = 1;
    if (enabled) {
      sunFound_ = 1;
      n->GetParam("heading", sunHeading_, nullptr);
      n->GetParam("elevation", sunElevation_, nullptr);
      break;
    }
    sunFound_ = 0;
  }
  // Without a node, or without a handler of the expected type, the colour stays white and
  // highlighted_ keeps its earlier value.
  if (node) {
    if (nxPreviewHandler* base = node->PreviewHandler()) {
      if (auto* handler = dynamic_cast<apPreviewHandler*>(base)) {
        if (handler->SupportsPreviewDisplayOptions()) {
          node->GetParam(apPreviewDisplayOptions::ms_usePreviewColourParam, usePreviewColour_,
                         nullptr);
          node->GetParam(apPreviewDisplayOptions::ms_previewColourParam, previewColour_, nullptr);
        }
        highlighted_ = handler->IsHighlighted() ? 1 : 0;
      }
    }
  }
  // Set last, so the early return for a missing project leaves the state marked as not set up.
  initialised_ = 1;
}
