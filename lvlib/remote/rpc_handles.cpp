// Remote-control handles: writing identities and serials, and finding the live node a handle
// names.
#include "lvlib/remote/rpc_handles.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_serial.h"

std::string apRpcHandleText(const void* object) {
  return std::to_string(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
}

std::string apRpcNodeHandleText(const nxBase* node) {
  return std::to_string(static_cast<unsigned long>(nxNodeSerial(node)));
}

unsigned long apRpcHandleNumber(const std::string& text) {
  constexpr unsigned long kMax = std::numeric_limits<unsigned long>::max();
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  unsigned long number = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const unsigned long digit = static_cast<unsigned long>(text[i] - '0');
    if (number > (kMax - digit) / 10) return 0;
    number = number * 10 + digit;
  }
  return number;
}

nxBase* apRpcNodeFromHandle(nxBase* root, const std::string& text) {
  const unsigned long number = apRpcHandleNumber(text);
  if (number == 0 || root == nullptr) return nullptr;
  // Depth first with an explicit stack: a deep tree from a file must not exhaust the stack.
  std::vector<nxBase*> pending{root};
  while (!pending.empty()) {
    nxBase* node = pending.back();
    pending.pop_back();
    if (static_cast<unsigned long>(nxNodeSerial(node)) == number) return node;
    for (int i = node->NumChildren() - 1; i >= 0; --i) {
      if (nxBase* child = node->Child(i)) pending.push_back(child);
    }
  }
  return nullptr;
}
