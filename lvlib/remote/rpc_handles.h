// Remote-control handles: nodes, the main window and menus travel as decimal identity texts.
#pragma once

#include <string>

class nxBase;

// An object's identity (its address) written with "%lu"; "0" for none. For the main window and
// the menus, which live as long as the window.
std::string apRpcHandleText(const void* object);
// A node's handle: its serial, never given to another node of the process, so a handle kept
// across a delete or a replaced project names no node of the new tree; "0" for none.
std::string apRpcNodeHandleText(const nxBase* node);
// Leading blanks skipped, reading ends at the first non-digit; 0 for no digits, for "0" and for
// a number too large to be any identity.
unsigned long apRpcHandleNumber(const std::string& text);
// The live node of root's tree (root included) whose serial the handle holds, else none. The
// number is only ever compared with the tree's nodes, never followed, so a forged or stale
// handle reaches no memory.
nxBase* apRpcNodeFromHandle(nxBase* root, const std::string& text);
