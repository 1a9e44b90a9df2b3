// Animation keys: identifiers, frames and list tails.
#include "nxlib/nodes/anim_key.h"

#include <climits>
#include <cmath>

namespace {
// Identifiers are never reused, so they name one key across every animation of the process.
// Keys are created on one thread at a time, hence a plain integer.
int32_t gNextKeyID = 1;
}  // namespace

nxAnimKey::nxAnimKey() : id_(gNextKeyID++) {}

nxAnimKey::~nxAnimKey() = default;

int nxAnimKey::FrameInt() const {
  const double f = std::floor(frame_);
  if (std::isnan(f)) return 0;
  if (f <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (f >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(f);
}

void nxAnimKey::SetFrame(const double& frame) { frame_ = std::trunc(frame); }

void nxAnimKey::DeleteAllFollowing() {
  // Iterative from the end: a recursive walk would overflow the stack on long lists.
  nxAnimKey* last = this;
  while (last->next_) last = last->next_;
  while (last != this) {
    nxAnimKey* prev = last->prev_;
    delete last;
    last = prev;
  }
  next_ = nullptr;
}
