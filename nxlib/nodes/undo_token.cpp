// Undo tokens, their identifier generator and the token requests over the host hooks.
#include "nxlib/nodes/undo_token.h"

// Constant-initialised; seeded by the load-time initialiser below before anything can draw.
nxMersenneTwister nxUndoToken::ms_rand;

namespace {
bool undoRandSeeded = false;

void SeedUndoRand() {
  if (undoRandSeeded) return;
  undoRandSeeded = true;
  nxUndoToken::ms_rand.sgenrand(90210);
}

// Seeds at load; GenerateID also seeds, in case another initialiser draws first.
struct UndoRandInitialiser {
  UndoRandInitialiser() { SeedUndoRand(); }
};
const UndoRandInitialiser undo_rand_initialiser;
}  // namespace

void (*nxUndoGetNewUndoToken)(nxUndoToken&, const nxUndoOperation&) = nullptr;
void (*nxUndoGetAndSetNewUndoToken)(nxUndoToken&, const nxUndoOperation&, bool&) = nullptr;
bool (*nxUndoSetUndoToken)(const nxUndoToken&) = nullptr;
bool (*nxUndoClearUndoToken)(const nxUndoToken&) = nullptr;
void (*nxUndoCopyCurrentUndoToken)(nxUndoToken&) = nullptr;

nxUndoToken::nxUndoToken(const nxUndoOperation& op)
    : kind(op.kind), identifier(op.kind != 0 ? GenerateID() : 0) {}

uint64_t nxUndoToken::GenerateID() {
  SeedUndoRand();
  return ms_rand.genrand();
}

nxUndoToken nxGetNewUndoToken(const nxUndoOperation& op) {
  nxUndoToken token;
  if (nxUndoGetNewUndoToken) nxUndoGetNewUndoToken(token, op);
  return token;
}

nxUndoToken nxGetAndSetNewUndoToken(const nxUndoOperation& op, bool& created) {
  created = false;
  nxUndoToken token;
  if (nxUndoGetAndSetNewUndoToken) nxUndoGetAndSetNewUndoToken(token, op, created);
  return token;
}

bool nxSetUndoToken(const nxUndoToken& token) {
  return nxUndoSetUndoToken ? nxUndoSetUndoToken(token) : false;
}

bool nxClearUndoToken(const nxUndoToken& token) {
  return nxUndoClearUndoToken ? nxUndoClearUndoToken(token) : false;
}

nxUndoToken nxCopyCurrentUndoToken() {
  nxUndoToken token;
  if (nxUndoCopyCurrentUndoToken) nxUndoCopyCurrentUndoToken(token);
  return token;
}
