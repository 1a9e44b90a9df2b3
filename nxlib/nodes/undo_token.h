// Undo tokens: the library's view of whether a compound user operation is in progress.
#pragma once

#include <cstdint>

#include "nxlib/foundation/mersenne_twister.h"

// The kind of an undoable operation; 0 means none. Kind 1 sets a key, 2 removes one; the
// application numbers further kinds.
struct nxUndoOperation {
  int32_t kind = 0;

  constexpr nxUndoOperation() = default;
  constexpr explicit nxUndoOperation(int32_t kind_) : kind(kind_) {}
};

// Names one operation. The empty token (kind 0, identifier 0) means no operation is current.
class nxUndoToken {
 public:
  nxUndoToken() = default;
  nxUndoToken(const nxUndoToken& other) = default;
  nxUndoToken& operator=(const nxUndoToken& other) = default;
  // A fresh identifier for a non-zero kind; kind 0 leaves the generator alone.
  explicit nxUndoToken(const nxUndoOperation& op);

  bool operator==(const nxUndoToken& other) const {
    return kind == other.kind && identifier == other.identifier;
  }
  bool operator!=(const nxUndoToken& other) const { return !(*this == other); }

  // The next output of ms_rand (32 significant bits).
  static uint64_t GenerateID();

  int32_t kind = 0;
  uint64_t identifier = 0;

  // Seeded once with 90210 when the library loads, so identifiers repeat from run to run.
  static nxMersenneTwister ms_rand;
};

// Host hooks, null until the application installs them (this system installs none).
extern void (*nxUndoGetNewUndoToken)(nxUndoToken& token, const nxUndoOperation& op);
extern void (*nxUndoGetAndSetNewUndoToken)(nxUndoToken& token, const nxUndoOperation& op,
                                           bool& created);
extern bool (*nxUndoSetUndoToken)(const nxUndoToken& token);
extern bool (*nxUndoClearUndoToken)(const nxUndoToken& token);
extern void (*nxUndoCopyCurrentUndoToken)(nxUndoToken& token);

// Each answers for a missing hook: the empty token, false.
nxUndoToken nxGetNewUndoToken(const nxUndoOperation& op);
nxUndoToken nxGetAndSetNewUndoToken(const nxUndoOperation& op, bool& created);
bool nxSetUndoToken(const nxUndoToken& token);
bool nxClearUndoToken(const nxUndoToken& token);
nxUndoToken nxCopyCurrentUndoToken();
