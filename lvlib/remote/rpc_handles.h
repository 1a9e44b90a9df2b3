// Remote-control handles: nodes, the main window and menus travel as decimal identity texts.
#pragma once

#include <string>

class nxBase;

// The identity written with "%lu"; "0" for none.
std::string apRpcHandleText(const void* object);
// Leading blanks skipped, reading ends at the first non-digit; 0 for no digits, for "0" and for
// a number too large to be any identity.
unsigned long apRpcHandleNumber(const std::string& text);
// The live node of root's tree (root included) whose identity the handle holds, else none. The
// number is only ever compared with the tree's nodes, never followed, so a forged or stale
// handle reaches no memory.
nxBase* apRpcNodeFromHandle(nxBase* root, const std::string& text);
