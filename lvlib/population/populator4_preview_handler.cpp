// Populator4PreviewHandler: area box, handle moves and the population's renderer bookkeeping.
#include "lvlib/population/populator4_preview_handler.h"

#include <atomic>

#include "lvlib/population/populator4.h"

namespace {
// Billboard ids run from 2; each handler takes two.
std::atomic<uint32_t> gBillboardNumber{1};
}  // namespace

Populator4PreviewHandler::Populator4PreviewHandler(Populator4* node) : node_(node) {
  const uint32_t base = gBillboardNumber.fetch_add(2);
  billboardA_ = base + 1;
  billboardB_ = base + 2;
  RendererManager().SetOwningNode(node);
}

Populator4PreviewHandler::~Populator4PreviewHandler() {
  billboardStates_.clear();
  lodRenderers_.clear();
}

bool Populator4PreviewHandler::IsPreviewEnabled() {
  if (editing_) return node_->IsEnabled();
  return node_->Settings().showBoxInPreview != 0 && node_->IsEnabled();
}

nxBoundingBox Populator4PreviewHandler::BoundingBoxL() {
  const double a = node_->Settings().areaLengthA * 0.5, b = node_->Settings().areaLengthB * 0.5;
  return nxBoundingBox(nxVector(-a, 0, -b), nxVector(a, 0, b));
}

void Populator4PreviewHandler::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  node_->SetParam("area_centre", node_->Settings().areaCentre + delta, changer, true);
}

void Populator4PreviewHandler::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  node_->SetParam("area_rotation", node_->Settings().areaRotation + delta, changer, true);
}

nxTransform<double> Populator4PreviewHandler::Transform() { return node_->AreaTransform(); }

nxManRgb Populator4PreviewHandler::GetPreviewColour() {
  return node_->DisplayOptions().GetPreviewColour();
}

void Populator4PreviewHandler::ResetLodRenderers(const int& count) {
  lodRenderers_.clear();
  for (int i = 0; i < count; ++i)
    lodRenderers_.push_back(std::make_unique<apGLMeshLinesLodRenderer>());
}

void Populator4PreviewHandler::ReleaseLodRenderers() { lodRenderers_.clear(); }

void Populator4PreviewHandler::ResetBillboards() {
  billboardStates_.clear();
  lastBillboardCheck_.AddTime(-1, nxTimebaseMinutes);
}
