// LV2DeleteNodeUndoObject: nodes about to be deleted or cut, kept as clip text with their
// parent, network groups and the links outside nodes hold to them; undoing puts them back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class LV2DeleteNodeUndoObject : public LV2UndoObject {
 public:
  // (path of the recorded node, path of the linking node, index of the linking parameter)
  using OutsideLink = std::tuple<nxString, nxString, int32_t>;

  LV2DeleteNodeUndoObject() = default;
  LV2DeleteNodeUndoObject(const LV2DeleteNodeUndoObject& other) = default;
  ~LV2DeleteNodeUndoObject() override;
  using LV2UndoObject::operator=;

  // "Cut Nodes" for a cut, else "Delete Nodes".
  void UpdateDescription();
  // Records the nodes once, before they are destroyed.
  void CaptureNodes(const std::vector<nxBase*>& nodes);

  // Same parent, paths, clip text, groups and cut flag; the outside links are not compared.
  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2DeleteNodeUndoObject& operator=(const LV2DeleteNodeUndoObject& other);

  nxString parentPath;
  std::vector<nxString> nodePaths;
  nxString clipText;
  std::map<nxString, nxString> nodeGroups;
  std::vector<OutsideLink> outsideLinks;
  bool isCut = false;
};
