// The undo manager singleton, as far as the application's Undo and Redo commands use it.
#pragma once

#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// The undo layer derives its manager from this and installs it through the core factory.
class OVUndoManager : public OVMessenger, public OVSingleton<OVUndoManager> {
 public:
  OVUndoManager();
  ~OVUndoManager() override;

  // The base holds no undo objects yet, so both have nothing to do.
  virtual void Undo();
  virtual void Redo();
};

}  // namespace Orvane
