// The undo manager singleton.
#include "orvane/undo_manager.h"

namespace Orvane {

OVUndoManager::OVUndoManager() = default;
OVUndoManager::~OVUndoManager() = default;

void OVUndoManager::Undo() {}
void OVUndoManager::Redo() {}

}  // namespace Orvane
