// The records the animation operations of nodes hand to the host's generic undo hook.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "nxlib/nodes/undo_hooks.h"

class nxBase;

// Operation codes of these records; the hook is offered one only while the current undo
// token's operation is the same code.
constexpr int32_t kNxUndoSetParamKey = 1;
constexpr int32_t kNxUndoRemoveParamKey = 2;
constexpr int32_t kNxUndoReadParamFile = 3;
constexpr int32_t kNxUndoDeleteParamAnim = 4;
constexpr int32_t kNxUndoChangeAnimInterpolationMode = 5;

// Codes 1 (set key) and 2 (remove key).
struct nxSetRemoveParamKeyUndoData : nxUndoOperationData {
  nxSetRemoveParamKeyUndoData(int32_t code_, nxBase* node_, int32_t index_, int32_t component_,
                              int32_t frame_)
      : nxUndoOperationData(code_),
        node(node_),
        paramIndex(index_),
        component(component_),
        frame(frame_) {}
  nxBase* node;
  int32_t paramIndex;
  int32_t component;  // -1 for all
  int32_t frame;      // whole frame
};

// Code 5. The modes are not recorded: the hook reads the old ones from the animation.
struct nxChangeAnimInterpolationModeUndoData : nxUndoOperationData {
  nxChangeAnimInterpolationModeUndoData(nxBase* node_, int32_t index_,
                                        std::vector<int32_t> components_)
      : nxUndoOperationData(kNxUndoChangeAnimInterpolationMode),
        node(node_),
        paramIndex(index_),
        components(std::move(components_)) {}
  nxBase* node;
  int32_t paramIndex;
  std::vector<int32_t> components;
};

// Codes 3 (read parameter file) and 4 (delete parameter animation); one index.
struct nxReadParamFileDeleteParamAnimUndoData : nxUndoOperationData {
  nxReadParamFileDeleteParamAnimUndoData(int32_t code_, nxBase* node_, int32_t index_)
      : nxUndoOperationData(code_), node(node_), paramIndices{index_} {}
  nxBase* node;
  std::vector<int32_t> paramIndices;
};
