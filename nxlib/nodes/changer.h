// The changer sentinels: who writes a parameter when it is not a node.
#pragma once

class nxBase;

// Each points to a private dummy object, so the three differ from each other, from null and
// from every node. They are only compared and handed on, never used as nodes.
extern nxBase* const nxWhoSystem;        // animation updates, frame evaluation, hint settings
extern nxBase* const nxWhoUser;          // the user directly
extern nxBase* const nxWhoUserIndirect;  // the user through a button or an action
