// LV2CropRegionManipUndoObject: recording and restoring the four crop parameters.
#include "lvlib/undo/crop_region_manip_undo_object.h"

#include <algorithm>

#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

// Copies a render node's four crop parameters and writes them back on undo. Set stores the node's
// path and not a pointer, and Perform looks the node up again, so a node deleted in the meantime
// makes the undo do nothing. A kind of zero marks an empty record, which Perform passes over and
// IsThisYou never accepts as a match.
LV2CropRegionManipUndoObject::LV2CropRegionManipUndoObject()
    : cropParamNames{nxString("crop_top"), nxString("crop_left"), nxString("crop_bottom"),
                     nxString("crop_right")} {}

LV2CropRegionManipUndoObject::~LV2CropRegionManipUndoObject() = default;

void LV2CropRegionManipUndoObject::Set(nxBase* renderNode, const int& newKind) {
  // Cleared before the null check, so an object reused without a node has no target left for
  // Perform.
  kind = kNothing;
  renderNodePath = nxString();
  if (!renderNode) return;
  renderNodePath = renderNode->NameAndPath();
  kind = newKind;
  // A parameter that cannot be read keeps its earlier value.
  for (size_t i = 0; i < cropParamNames.size(); ++i)
    renderNode->GetParam(cropParamNames[i].Str(), cropValues[i], nxWhoSystem);
  UpdateDescription();
}

void LV2CropRegionManipUndoObject::UpdateDescription() {
  const char* text = kind == kResized ? "Resize crop region in "
                     : kind == kMoved ? "Move crop region in "
                                      : nullptr;
  m_description = text ? std::string(text) + renderNodePath.Str() : "Crop region invalid";
}

void LV2CropRegionManipUndoObject::Perform() {
  if (kind == kNothing) return;
  nxBase* node = FindNode(renderNodePath);
  if (!node) return;
  // All four at once, each forced even when it already holds the value.
  for (size_t i = 0; i < cropParamNames.size(); ++i)
    node->SetParam(cropParamNames[i].Str(), cropValues[i], nxWhoSystem, true);
  // The parameters are set whether or not a window exists; only the preview refresh depends on it.
  if (apApplicationWindow* window = GetApplicationWindow()) window->RefreshNodePreview();
}

bool LV2CropRegionManipUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  // The crop values take no part in the comparison.
  auto* that = dynamic_cast<const LV2CropRegionManipUndoObject*>(other.get());
  return that && LV2UndoObject::IsThisYou(other) && renderNodePath == that->renderNodePath &&
         that->kind != kNothing;
}

uint64_t LV2CropRegionManipUndoObject::GetSize() const {
  uint64_t size = LV2UndoObject::kSize + 4 + renderNodePath.Length();
  // The names have 8 + 9 + 11 + 10 = 38 characters and each value takes 8 bytes, so the loop adds
  // 70.
  for (const nxString& name : cropParamNames) size += name.Length() + 8;
  return std::max<uint64_t>(kMinSize, size);
}

LV2CropRegionManipUndoObject& LV2CropRegionManipUndoObject::operator=(
    const LV2CropRegionManipUndoObject& other) {
  if (this == &other) return *this;
  LV2UndoObject::operator=(other);
  renderNodePath = other.renderNodePath;
  cropParamNames = other.cropParamNames;
  cropValues = other.cropValues;
  kind = other.kind;
  return *this;
}
