// The engine client base.
#include "lvlib/networkview/ng_client.h"

#include "lvlib/networkview/ng_node.h"

ngClient::~ngClient() = default;

void ngClient::ClearLinkTarget(const ngLinkTarget& target) {
  if (target.node)
    target.node->ClearInputSource(target.input);
  else if (target.external)
    target.external->ClearSource();
}
