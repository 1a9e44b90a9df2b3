// Animation of one parameter: key list editing, meta keys and curve evaluation.
#include "nxlib/nodes/animate.h"

#include <cmath>

namespace {

// Frame intervals this short would blow up the tangent ratios; keep the sign, bound the size.
inline double GuardedDivisor(double d) {
  // An interval of exactly 0 becomes +1e-12, so a ratio such as 10 / 0 turns into 1e13. That
  // matters when a neighbour is missing: its difference is 0, and 0 times a finite ratio is 0,
  // where 0 times infinity would be NaN.
  if (std::fabs(d) <= 1e-12) return d >= 0.0 ? 1e-12 : -1e-12;
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// List primitives, shared by the component lists and the meta list.

template <class K>
K* nxAnimate::InsertAtFrame(K*& head, int& count, int frame) {
  const double f = frame;
  if (!head) {
    head = new K;
    head->SetFrame(f);
    ++count;
    return head;
  }
  K* cur = head;
  // Ends on the first key at the frame, or inserts after the last key before it. With keys at 5
  // and 9 and frame 7, cur is 5 and n is 9, so the new key goes between them; cur becomes the new
  // key, which ends both loops.
  while (cur->frame_ < f) {
    K* n = static_cast<K*>(cur->next_);
    if (n && n->frame_ <= f) {
      cur = n;
      continue;
    }
    K* key = new K;
    key->SetFrame(f);
    key->prev_ = cur;
    key->next_ = n;
    cur->next_ = key;
    if (n) n->prev_ = key;
    ++count;
    cur = key;
  }
  // Entered when the head itself lies after the frame, since the loop above does not step past it.
  // The new key then becomes the head, as frame -3 does before 5 and 9.
  while (cur->frame_ > f) {
    K* p = static_cast<K*>(cur->prev_);
    if (p) {
      cur = p;
      continue;
    }
    K* key = new K;
    key->SetFrame(f);
    key->next_ = cur;
    cur->prev_ = key;
    head = key;
    ++count;
    cur = key;
  }
  return cur;
}

template <class K>
void nxAnimate::Unlink(K* key, K*& head) {
  // The count is left to the caller, because Move takes a key out and puts it back. The links are
  // cleared below for Move too: it sets just one link of the key when it lands at either end of
  // the list.
  if (key->prev_)
    key->prev_->next_ = key->next_;
  else
    head = static_cast<K*>(key->next_);
  if (key->next_) key->next_->prev_ = key->prev_;
  key->next_ = nullptr;
  key->prev_ = nullptr;
}

template <class K>
void nxAnimate::Move(K* key, int frame, K*& head) {
  if (!key) return;
  const int old = key->FrameInt();
  key->SetFrame(frame);
  if (old < frame) {
    K* n = static_cast<K*>(key->next_);
    // Equality counts as in place: the moved key already stands before the key at the target, the
    // order by which ConsolidateKeys keeps the moved one.
    if (!n || n->FrameInt() >= frame) return;
    Unlink(key, head);
    K* k = n;
    while (k->FrameInt() < frame && k->next_) k = static_cast<K*>(k->next_);
    if (k->FrameInt() >= frame) {
      // Before the first key at or after the target, so before any key already there.
      key->prev_ = k->prev_;
      key->next_ = k;
      if (k->prev_)
        k->prev_->next_ = key;
      else
        head = key;
      k->prev_ = key;
    } else {
      key->prev_ = k;
      k->next_ = key;
    }
  } else if (old > frame) {
    K* p = static_cast<K*>(key->prev_);
    // Strictly smaller here, unlike above: a previous key at the target frame has to end up after
    // the moved key. In 2, 4, 6, 8 the key at 8 moved to 4 passes 6 and 4 and lands right after 2.
    if (!p || p->FrameInt() < frame) return;
    Unlink(key, head);
    K* k = p;
    while (k && k->FrameInt() >= frame) k = static_cast<K*>(k->prev_);
    if (k) {
      key->prev_ = k;
      key->next_ = k->next_;
      if (k->next_) k->next_->prev_ = key;
      k->next_ = key;
    } else {
      key->next_ = head;
      if (head) head->prev_ = key;
      head = key;
    }
  }
}

template <class K>
void nxAnimate::DeleteList(K*& head, int& count) {
  K* k = head;
  while (k) {
    K* n = static_cast<K*>(k->next_);
    delete k;
    k = n;
  }
  head = nullptr;
  count = 0;
}

// ---------------------------------------------------------------------------------------------

nxAnimate::nxAnimate() = default;

nxAnimate::~nxAnimate() {
  for (int c = 0; c < 3; ++c) DeleteList(heads_[c], counts_[c]);
  DeleteList(metaHead_, metaCount_);
}

bool nxAnimate::HasKeys() const { return counts_[0] != 0 || counts_[1] != 0 || counts_[2] != 0; }

nxAnimKey* nxAnimate::FindKeyForFrame(const int& c, const int& frame) const {
  if (!IsComponent(c)) return nullptr;
  for (nxAnimKey* k = heads_[c]; k; k = k->next_)
    if (k->FrameInt() == frame) return k;
  return nullptr;
}

nxAnimMetaKey* nxAnimate::FindMetaKeyForFrame(const int& frame) const {
  if (!useMetaKeys_) return nullptr;
  for (nxAnimKey* k = metaHead_; k; k = k->next_)
    if (k->FrameInt() == frame) return static_cast<nxAnimMetaKey*>(k);
  return nullptr;
}

nxAnimMetaKey* nxAnimate::FindMetaKeyByID(const int& id) const {
  if (!useMetaKeys_) return nullptr;
  return static_cast<nxAnimMetaKey*>(FindKeyByID(metaHead_, id));
}

nxAnimKey* nxAnimate::FindKeyByID(const nxAnimKey* first, const int& id) {
  for (const nxAnimKey* k = first; k; k = k->next_)
    if (k->id_ == id) return const_cast<nxAnimKey*>(k);
  return nullptr;
}

nxAnimKey* nxAnimate::FindKeyByID(const int& id, int& c) const {
  for (int i = 0; i < 3; ++i) {
    if (counts_[i] == 0) continue;
    if (nxAnimKey* k = FindKeyByID(heads_[i], id)) {
      c = i;
      return k;
    }
  }
  c = -1;
  return nullptr;
}

nxAnimKey* nxAnimate::GetLastKey(nxAnimKey* key) {
  if (!key) return nullptr;
  while (key->next_) key = key->next_;
  return key;
}

// ---------------------------------------------------------------------------------------------
// Editing

nxAnimKey* nxAnimate::SetKey(const double& value, int frame, const int& c) {
  if (!IsComponent(c)) return nullptr;
  nxAnimKey* key = SetKey(heads_[c], counts_[c], c, value, frame);
  AddMetaKeyComponentAtFrame(c, frame);
  return key;
}

int nxAnimate::RemoveKey(int frame, const int& c) {
  if (!IsComponent(c)) return -1;
  const int id = RemoveKey(heads_[c], counts_[c], frame);
  if (id != -1) ForgetKeyAtFrame(c, frame);
  return id;
}

bool nxAnimate::RemoveKey(int frame, int* ids) {
  int removed[3];
  for (int c = 0; c < 3; ++c) {
    removed[c] = RemoveKey(heads_[c], counts_[c], frame);
    // A meta key that still named the removed components would show a key that is gone.
    if (removed[c] != -1) ForgetKeyAtFrame(c, frame);
    if (ids) ids[c] = removed[c];
  }
  return removed[0] != -1;
}

bool nxAnimate::RemoveKeyByID(int id, int& c) {
  nxAnimKey* key = FindKeyByID(id, c);
  if (!key) return false;
  // Taken before the delete, because the meta key is looked up by frame once the key is gone.
  // ForgetKeyAtFrame searches the list, so the key has to be unlinked first.
  const int frame = key->FrameInt();
  UnlinkKey(key, heads_[c], counts_[c]);
  delete key;
  ForgetKeyAtFrame(c, frame);
  return true;
}

void nxAnimate::RemoveAllKeysForComponent(const int& c) {
  if (!IsComponent(c)) return;
  DeleteKeys(heads_[c], counts_[c]);
  if (!useMetaKeys_) return;
  nxAnimMetaKey* m = metaHead_;
  while (m) {
    nxAnimMetaKey* n = static_cast<nxAnimMetaKey*>(m->next_);
    m->ClearComponent(c);
    if (!m->HasComponents()) {
      Unlink(m, metaHead_);
      --metaCount_;
      delete m;
    }
    m = n;
  }
}

void nxAnimate::MoveKeys(const int* ids, int n, const int& frame) {
  if (!ids || n <= 0) return;
  nxAnimKey* keys[3] = {nullptr, nullptr, nullptr};
  int comps[3] = {-1, -1, -1};
  const int count = n < 3 ? n : 3;
  for (int i = 0; i < count; ++i) keys[i] = FindKeyByID(ids[i], comps[i]);
  // The first key supplies the old frame, so without it nothing moves, even if later ids were
  // found. Later ids that are not found are skipped.
  if (!keys[0]) return;

  const int oldFrame = keys[0]->FrameInt();
  nxAnimMetaKey* meta = FindMetaKeyForFrame(oldFrame);
  if (meta && oldFrame != frame) {
    unsigned moved = 0;
    for (int i = 0; i < count; ++i)
      if (keys[i]) moved |= 1u << comps[i];
    // The meta key moves whole when every component it names moves; otherwise it keeps the
    // moving components and the others get a meta key of their own at the old frame.
    const unsigned rest = meta->GetComponents() & 7u & ~moved;
    // With mask 7 (components 0, 1 and 2) and components 0 and 1 moving, moved is 1 | 2 = 3 and
    // rest is 7 & ~3 = 4, so component 2 stays behind.
    if (rest == 0) {
      Move(meta, frame, metaHead_);
    } else {
      meta->SetComponents(static_cast<unsigned char>(moved));
      Move(meta, frame, metaHead_);
      // Has to follow the move: before it, this call would find meta itself at the old frame. If
      // another meta key shares that frame, it is the one found, hence the OR in place of a plain
      // assignment.
      nxAnimMetaKey* left = InsertMetaKey(oldFrame);
      left->SetComponents(static_cast<unsigned char>(left->GetComponents() | rest));
    }
  }
  for (int i = 0; i < count; ++i)
    if (keys[i]) Move(keys[i], frame, heads_[comps[i]]);
}

void nxAnimate::MoveKey(nxAnimKey* key, const int& frame, nxAnimKey*& head) {
  Move(key, frame, head);
}

void nxAnimate::MoveMetaKey(nxAnimMetaKey* meta, const int& frame) {
  if (useMetaKeys_) Move(meta, frame, metaHead_);
}

nxAnimMetaKey* nxAnimate::InsertMetaKey(const int& frame) {
  if (!useMetaKeys_) return nullptr;
  return InsertAtFrame(metaHead_, metaCount_, frame);
}

void nxAnimate::AddMetaKeyComponentAtFrame(const int& c, const int& frame) {
  // An outside component would leave a meta key with an empty mask.
  if (!useMetaKeys_ || !IsComponent(c)) return;
  InsertMetaKey(frame)->SetComponent(c);
}

void nxAnimate::ClearMetaKeyComponentAtFrame(const int& c, const int& frame) {
  nxAnimMetaKey* m = FindMetaKeyForFrame(frame);
  if (!m) return;
  m->ClearComponent(c);
  if (!m->HasComponents()) {
    Unlink(m, metaHead_);
    --metaCount_;
    delete m;
  }
}

void nxAnimate::ForgetKeyAtFrame(int c, int frame) {
  if (!FindKeyForFrame(c, frame)) ClearMetaKeyComponentAtFrame(c, frame);
}

void nxAnimate::SetUseMetaKeys(const unsigned char& use) {
  useMetaKeys_ = use;
  // Switching on starts with no meta keys: keys set earlier get none until they are set again.
  if (!use) DeleteList(metaHead_, metaCount_);
}

void nxAnimate::ConsolidateKeys() {
  if (useMetaKeys_) ConsolidateKeys(metaHead_, metaCount_);
  for (int c = 0; c < 3; ++c) ConsolidateKeys(heads_[c], counts_[c]);
}

// ---------------------------------------------------------------------------------------------
// List-level helpers

nxAnimKey* nxAnimate::SetKey(nxAnimKey*& head, int& count, const int& c, const double& value,
                             const int& frame) {
  nxAnimKey* key = InsertAtFrame(head, count, frame);
  key->value_ = value;
  return key;
}

int nxAnimate::RemoveKey(nxAnimKey*& head, int& count, const int& frame) {
  const double f = frame;
  nxAnimKey* k = head;
  while (k && k->frame_ < f) k = k->next_;
  // The list is sorted, so the scan stops at the first key not before the frame. Among 2, 5, 9 a
  // request for 7 stops at 9 and answers -1.
  if (!k || k->frame_ > f) return -1;
  const int id = k->id_;
  UnlinkKey(k, head, count);
  delete k;
  return id;
}

bool nxAnimate::RemoveKeyByID(nxAnimKey*& head, int& count, const int& id) {
  nxAnimKey* k = FindKeyByID(head, id);
  if (!k) return false;
  UnlinkKey(k, head, count);
  delete k;
  return true;
}

void nxAnimate::UnlinkKey(nxAnimKey* key, nxAnimKey*& head, int& count) {
  if (!key) return;
  Unlink(key, head);
  --count;
}

void nxAnimate::DeleteKeys(nxAnimKey*& head, int& count) { DeleteList(head, count); }

// Removes every later key of a run of equal frames, not just one neighbour, so no two keys of
// the list share a frame afterwards; the first of a run is the one a move placed there.
void nxAnimate::ConsolidateKeys(nxAnimKey*& head, int& count) {
  for (nxAnimKey* k = head; k; k = k->next_) {
    // k itself stays, so its next link is read anew after each removal and the head does not
    // change. 1, 3, 3, 3, 3, 5 becomes 1, 3, 5.
    while (k->next_ && k->next_->frame_ == k->frame_) {
      nxAnimKey* dup = k->next_;
      UnlinkKey(dup, head, count);
      delete dup;
    }
  }
}

void nxAnimate::ConsolidateKeys(nxAnimMetaKey*& head, int& count) {
  for (nxAnimMetaKey* k = head; k; k = static_cast<nxAnimMetaKey*>(k->next_)) {
    while (k->next_ && k->next_->frame_ == k->frame_) {
      nxAnimMetaKey* dup = static_cast<nxAnimMetaKey*>(k->next_);
      // Merged before the delete so that no component is lost: masks 1, 2 and 4 on one frame end
      // as 7.
      k->SetComponents(static_cast<unsigned char>(k->GetComponents() | dup->GetComponents()));
      Unlink(dup, head);
      --count;
      delete dup;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Evaluation

double nxAnimate::GetValue(double time, const int& c, nxAnimKey** prev, nxAnimKey** next,
                           nxAnimKey* start) const {
  // Cleared before the early return, so a caller that reuses its pointers does not read keys from
  // an earlier call.
  if (prev) *prev = nullptr;
  if (next) *next = nullptr;
  if (!IsComponent(c) || counts_[c] == 0) return 0.0;
  return GetValue(heads_[c], c, time, prev, next, start);
}

double nxAnimate::GetValue(nxAnimKey* first, const int& c, double time, nxAnimKey** prev,
                           nxAnimKey** next, nxAnimKey* start) const {
  auto report = [&](nxAnimKey* p, nxAnimKey* n) {
    if (prev) *prev = p;
    if (next) *next = n;
  };
  if (!first) {
    report(nullptr, nullptr);
    return 0.0;
  }
  // A start key replaces the head in the scan and in the test below. With keys from 0 to 40, start
  // at 20 and time 10, the answer is the value of the key at 0, not a curve value, so start must
  // lie before time.
  nxAnimKey* k = start ? start : first;
  // At or before the first key the curve holds the first value.
  if (time <= k->frame_) {
    report(first, first);
    return first->value_;
  }
  nxAnimKey* k1 = nullptr;
  nxAnimKey* k2 = nullptr;
  for (;;) {
    nxAnimKey* n = k->next_;
    if (!n) {
      // After the last key the curve holds the last value.
      report(k, k);
      return k->value_;
    }
    // Time on a key belongs to the segment ending there: with keys at 0 and 10, time 10 reports 0
    // and 10 and gives t = 1.
    if (time <= n->frame_) {
      k1 = k;
      k2 = n;
      break;
    }
    k = n;
  }
  report(k1, k2);

  const double f1 = k1->frame_, f2 = k2->frame_;
  const double v1 = k1->value_, v2 = k2->value_;
  // The divisor is above zero even when two keys share a frame: the loop ends with time after k1
  // and not after k2, so f1 < time <= f2.
  const double t = (time - f1) / (f2 - f1);
  const nxAnimationInterpolationMode mode = IsComponent(c) ? modes_[c] : 0;

  if (mode == kNxAnimInterpolationLinear) return (1.0 - t) * v1 + t * v2;

  if (mode != kNxAnimInterpolationTCB) {
    // No mode other than these two is ever set; such a curve answers its first key.
    report(first, first);
    return first->value_;
  }

  // Kochanek-Bartels: the segment's start key supplies tension, continuity and bias for both
  // tangents. A missing neighbour stands in for itself, so its difference term is zero.
  const nxAnimKey* k0 = k1->prev_ ? k1->prev_ : k1;
  const nxAnimKey* k3 = k2->next_ ? k2->next_ : k2;
  const double span = f2 - f1;
  // Scales a neighbour's difference to the length of this segment. With keys at 5, 10 and 20, the
  // segment from 10 to 20 has r0 = 10 / 5 = 2.
  const double r0 = span / GuardedDivisor(f1 - k0->frame_);
  const double r1 = span / GuardedDivisor(k3->frame_ - f2);
  const double ten = k1->tension_, cont = k1->continuity_, bias = k1->bias_;
  // Tension 1 makes s and so both tangents zero, which leaves an ease from v1 to v2.
  const double s = 0.5 * (1.0 - ten);
  const double m1 = s * ((v1 - k0->value_) * r0 * (1.0 + bias) * (1.0 + cont) +
                         (v2 - v1) * (1.0 - bias) * (1.0 - cont));
  const double m2 = s * ((v2 - v1) * (1.0 + bias) * (1.0 - cont) +
                         (k3->value_ - v2) * r1 * (1.0 - bias) * (1.0 + cont));
  const double t2 = t * t, t3 = t2 * t;
  // The weights at t = 0.25 are 0.84375, 0.15625, 0.140625 and -0.046875. At t = 0 the result is
  // v1 and at t = 1 it is v2, whatever finite tangents apply, so neighbouring segments join.
  const double h00 = 2.0 * t3 - 3.0 * t2 + 1.0;
  const double h01 = 3.0 * t2 - 2.0 * t3;
  const double h10 = t3 - 2.0 * t2 + t;
  const double h11 = t3 - t2;
  return h00 * v1 + h01 * v2 + h10 * m1 + h11 * m2;
}
