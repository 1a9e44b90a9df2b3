// LV2PasteUndoObject: the nodes a paste, duplication or clip insertion added and the links it
// re-routed; undoing removes the nodes and links the inputs back to their former sources.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"

class LV2PasteUndoObject : public LV2UndoObject {
 public:
  // Before the insertion the linked node's input was fed by the former source.
  struct PendingConnection {
    int32_t inputIndex = -1;
    nxBase* linkedNode = nullptr;
    nxBase* formerSource = nullptr;
  };
  struct Connection {
    int32_t inputIndex = -1;
    nxString linkedNodePath;
    nxString formerSourcePath;
  };

  LV2PasteUndoObject() = default;
  LV2PasteUndoObject(const LV2PasteUndoObject& other) = default;
  ~LV2PasteUndoObject() override;
  using LV2UndoObject::operator=;

  void UpdateDescription();
  // Forgets what was recorded and takes a snapshot of every node of the project tree.
  void ClearNodes();
  void AddConnection(nxBase* formerSource, nxBase* linkedNode, int inputIndex);
  // Every node not in the snapshot is an added one; pending links become paths.
  void CaptureNewNodes();

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;

  virtual LV2PasteUndoObject& operator=(const LV2PasteUndoObject& other);

  std::vector<nxString> newNodePaths;
  std::vector<nxBase*> nodesBefore;  // identity only, never dereferenced
  std::vector<PendingConnection> pendingConnections;
  std::vector<Connection> connections;
  bool isDuplicate = false;
  bool isInsertClipFile = false;
  bool isImportScene = false;
};
