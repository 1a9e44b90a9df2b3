// ngClient: the engine's side of a client, which owns the items and edits links among them;
// the client derived from it translates every edit into its document.
#pragma once

#include "lvlib/networkview/ng_link.h"
#include "lvlib/networkview/ng_node_collection.h"

class ngClient {
 public:
  ngClient() = default;
  ngClient(const ngClient&) = delete;
  ngClient& operator=(const ngClient&) = delete;
  virtual ~ngClient();

  // Disconnects whatever feeds the target in the engine: the item's input, or the external
  // input's source. Nothing for a target with neither.
  void ClearLinkTarget(const ngLinkTarget& target);

  ngNodeCollection& Items() { return items_; }
  const ngNodeCollection& Items() const { return items_; }

 protected:
  ngNodeCollection items_;
};
