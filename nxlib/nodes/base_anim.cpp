// nxBase: keying, evaluating and baking parameter animations, the frame-aware reads and the
// motion-file reader.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/anim_undo_data.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_text.h"
#include "nxlib/nodes/report.h"
#include "nxlib/nodes/undo_token.h"

namespace {

// Saturated to the int range, NaN as 0, so frames and values from files cannot overflow.
int ToInt(double v) {
  // NaN is the one value unequal to itself. It has to be caught first, because both range tests
  // below are false for it and casting it to int is undefined.
  if (!(v == v)) return 0;
  // Both limits are exact as doubles, so the comparisons lose nothing and the cast is reached only
  // by values that fit. 1e300 comes out as INT_MAX.
  if (v <= INT_MIN) return INT_MIN;
  if (v >= INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}
// Frames and animated integers go to the nearest whole number: floor of v + 0.5.
int NearestInt(double v) { return ToInt(std::floor(v + 0.5)); }
// Picks the member of a numbered sequence: anywhere from 12.0 up to but not including 13.0 gives
// 12, where NearestInt would already give 13 at 12.5.
int FloorInt(double v) { return ToInt(std::floor(v)); }

// The cast checks nothing, so T must be the storage type behind the parameter's type code. The
// result aliases the node's own storage: a later write to the parameter shows through it, and a
// caller that needs the old value must copy.
template <class T>
T& Member(void* member) {
  return *static_cast<T*>(member);
}

nxAnimationManager& Manager() { return *nxAnimationManager::Instance(); }

// The host's generic undo hook hears of an operation only while that operation is current.
bool UndoOffered(int32_t code) { return nxUndoGeneric && nxCopyCurrentUndoToken().kind == code; }

// The components a key operation touches (bit c for component c); 0 when none can be keyed.
unsigned KeyMask(int type, int component) {
  // Scalars ignore the component and give bit 0. For a vector, -1 gives 7 and component 2 gives 1
  // << 2 = 4; for a 2-vector, -1 gives 3 and component 2 gives 0, which callers take as a refusal.
  switch (type) {
    case kNxParamInt:
    case kNxParamDouble:
    case kNxParamFloat:
    case kNxParamBool:
      return 1u;
    case kNxParamVector:
    case kNxParamFCol:
      if (component == -1) return 7u;
      return component >= 0 && component <= 2 ? 1u << component : 0u;
    case kNxParam2Vector:
      if (component == -1) return 3u;
      return component >= 0 && component <= 1 ? 1u << component : 0u;
    default:
      return 0u;
  }
}

// -1 stands for all components. The parameter's type is not consulted, so component 2 of a
// 2-vector passes here and then finds no keys.
bool IsKeyComponent(int component) { return component >= -1 && component <= 2; }

const char* const kMotionBadFormatting = "ReadParamFile: Bad formatting in motion file";
const char* const kMotionNoKeys = "ReadParamFile: No valid key frames were found in motion file";
// A key line holds a frame and a value of at most four numbers.
constexpr size_t kMotionFileMaxLineLength = 64 * 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Keys

nxAnimate& nxBase::EnsureParamAnim(int index) {
  // Callers check the index first. The new animation has no keys, so IsParamAnimated still answers
  // false, and the manager is not told of it here. The returned reference dies when
  // DeleteParamAnim resets the slot.
  std::unique_ptr<nxAnimate>& slot = ParamAnimSlot(index);
  if (!slot) {
    slot = std::make_unique<nxAnimate>();
    slot->SetUseMetaKeys(1);
  }
  return *slot;
}

int nxBase::NumParamComponents(const int& index) const {
  // Types that cannot be keyed also count as one component, so the result does not tell whether a
  // parameter can hold keys; KeyMask does.
  switch (ParamType(index)) {
    case kNxParamVector:
    case kNxParamFCol:
      return 3;
    case kNxParam2Vector:
      return 2;
    default:
      return 1;
  }
}

bool nxBase::KeyComponents(int index, int component, int frame, const double* values,
                           unsigned mask) {
  // Works in two passes: all keys are set first, then announced. A listener that hears of
  // component 0 therefore finds components 1 and 2 already keyed. An id left at -1 marks a
  // component with nothing to announce.
  nxAnimate& anim = EnsureParamAnim(index);
  int ids[3] = {-1, -1, -1};
  for (int c = 0; c < 3; ++c) {
    if (!(mask & (1u << c))) continue;
    if (nxAnimKey* key = anim.SetKey(values[c], frame, c)) ids[c] = key->GetID();
  }
  // The pair is registered before its insertions are announced, so the manager knows the parameter
  // by the time KeyInserted names it.
  Manager().AddAnimatedParam(this, index, component);
  for (int c = 0; c < 3; ++c) {
    if (ids[c] != -1) Manager().KeyInserted(this, index, c, ids[c]);
  }
  return true;
}

// The common start of keying a parameter: the animation exists, the undo record is offered and
// the components to key are known. False when nothing is to be keyed.
bool nxBase::BeginParamKey(int index, int component, const double& frame, int& whole,
                           unsigned& mask) {
  if (!ValidIndex(index)) return false;
  whole = NearestInt(frame);
  EnsureParamAnim(index);
  if (UndoOffered(kNxUndoSetParamKey)) {
    // The record lives on the stack, so the hook has to copy whatever it wants to keep. It is
    // called before any key is set, while the curve still has its old shape.
    nxSetRemoveParamKeyUndoData data(kNxUndoSetParamKey, this, index, component, whole);
    nxUndoGeneric(&data);
  }
  const int type = ParamType(index);
  mask = KeyMask(type, component);
  if (mask == 0) {
    // A type without keys still counts as keyed for the manager; a bad component does not.
    if (!nxIsNumericParamType(type)) Manager().AddAnimatedParam(this, index, component);
    return false;
  }
  return true;
}

// Keys the value the node holds now, read straight from its storage. To key some other value
// without storing it, use SetParamKeyWithValue.
bool nxBase::SetParamKey(int index, int component, const double& frame, int) {
  int whole = 0;
  unsigned mask = 0;
  if (!BeginParamKey(index, component, frame, whole, mask)) return false;
  const int type = ParamType(index);
  double values[3] = {0.0, 0.0, 0.0};
  void* member = ParamPtr(index);
  switch (type) {
    case kNxParamInt:
      values[0] = Member<int>(member);
      break;
    case kNxParamDouble:
      values[0] = Member<double>(member);
      break;
    case kNxParamFloat:
      values[0] = Member<float>(member);
      break;
    case kNxParamBool:
      values[0] = Member<unsigned char>(member);
      break;
    case kNxParamVector: {
      const nxVector& v = Member<nxVector>(member);
      values[0] = v.x;
      values[1] = v.y;
      values[2] = v.z;
      break;
    }
    case kNxParamFCol: {
      const nxManRgb& c = Member<nxManRgb>(member);
      values[0] = c.r;
      values[1] = c.g;
      values[2] = c.b;
      break;
    }
    // Only a 2-vector gets here, because BeginParamKey has turned away the types that KeyMask does
    // not list. A type added to KeyMask needs its own case above, or its storage would be read as
    // an nx2Vector.
    default: {
      const nx2Vector& v = Member<nx2Vector>(member);
      values[0] = v.x;
      values[1] = v.y;
      break;
    }
  }
  return KeyComponents(index, component, whole, values, mask);
}

// The stored value stays untouched. The given one first goes through the conversion its type would
// impose, so that a scalar's key holds a value the parameter could hold.
bool nxBase::SetParamKeyWithValue(int index, int component, nxVector& value, const double& frame,
                                  int) {
  int whole = 0;
  unsigned mask = 0;
  if (!BeginParamKey(index, component, frame, whole, mask)) return false;
  const int type = ParamType(index);
  double values[3] = {value.x, value.y, value.z};
  switch (type) {
    case kNxParamInt:
      // Truncates towards zero: 2.7 keys 2 and -2.7 keys -2. Evaluation, in contrast, rounds the
      // curve to the nearest integer.
      values[0] = ToInt(value.x);
      break;
    case kNxParamFloat:
      values[0] = static_cast<float>(value.x);
      break;
    case kNxParamBool:
      // Truncated first, then cut to the low 8 bits: 257.9 becomes 257, and 257 & 0xff is 1.
      values[0] = ToInt(value.x) & 0xff;
      break;
    // Doubles, vectors, colours and 2-vectors are keyed as given. The z of a 2-vector's value is
    // left out by the mask.
    default:
      break;
  }
  return KeyComponents(index, component, whole, values, mask);
}

// True means that the request was valid, not that a key was removed: a frame without a key also
// returns true and announces nothing.
bool nxBase::RemoveParamKey(int index, int component, const double& frame, int) {
  if (!IsKeyComponent(component) || !ValidIndex(index)) return false;
  nxAnimate& anim = EnsureParamAnim(index);
  const int whole = NearestInt(frame);
  if (UndoOffered(kNxUndoRemoveParamKey)) {
    nxSetRemoveParamKeyUndoData data(kNxUndoRemoveParamKey, this, index, component, whole);
    nxUndoGeneric(&data);
  }
  int ids[3] = {-1, -1, -1};
  // Both forms report removed keys by id. Entries that stay -1 had no key at this frame and are
  // skipped when the removals are announced.
  if (component == -1) {
    anim.RemoveKey(whole, ids);
  } else {
    ids[component] = anim.RemoveKey(whole, component);
  }
  // Once the last key is gone the manager is told to forget the parameter, and no single
  // KeyRemoved is sent. The empty animation stays in its slot.
  if (!anim.HasKeys()) {
    Manager().RemoveAnimatedParam(this, index);
    return true;
  }
  for (int c = 0; c < 3; ++c) {
    if (ids[c] != -1) Manager().KeyRemoved(this, index, c, ids[c]);
  }
  return true;
}

bool nxBase::RemoveParamKey(int index, int keyId) {
  if (!ValidIndex(index)) return false;
  nxAnimate& anim = EnsureParamAnim(index);
  if (UndoOffered(kNxUndoRemoveParamKey)) {
    int c = -1;
    // Looked up before the removal, because the record needs the key's component and frame and
    // neither can be found once the key is gone. An unknown id offers no record.
    if (const nxAnimKey* key = anim.FindKeyByID(keyId, c)) {
      nxSetRemoveParamKeyUndoData data(kNxUndoRemoveParamKey, this, index, c,
                                       NearestInt(key->Frame()));
      nxUndoGeneric(&data);
    }
  }
  int component = -1;
  // An id that is not found counts as done: the result is true and the manager hears nothing.
  if (!anim.RemoveKeyByID(keyId, component)) return true;
  if (anim.HasKeys()) {
    Manager().KeyRemoved(this, index, component, keyId);
  } else {
    Manager().RemoveAnimatedParam(this, index);
  }
  return true;
}

// A tolerance of 1.0 accepts a key less than half a frame away, which is the key that
// SetParamKey's rounding then overwrites. Keying with -1 covers all components, so a vector keyed
// only on y gains keys on x and z too.
bool nxBase::SetParamKeyIfKeyedAtCurrentFrame(int index) {
  const double frame = GetCurrentFrame();
  if (!IsParamKeyedAtFrame(index, -1, frame, 1.0)) return false;
  SetParamKey(index, -1, frame);
  return true;
}

// Needs a key somewhere on the curve, not at the current frame, so it may add a key where there
// was none.
bool nxBase::SetParamKeyIfAnimated(int index) {
  if (!IsParamAnimated(index)) return false;
  SetParamKey(index, -1, GetCurrentFrame());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Questions and modes

bool nxBase::IsParamAnimated(int index) const {
  const nxAnimate* anim = ParamAnim(index);
  return anim && anim->HasKeys();
}

bool nxBase::IsParamComponentAnimated(int index, int component) const {
  const nxAnimate* anim = ParamAnim(index);
  return anim && anim->NumKeys(component) > 0;
}

// GetValue is called for the keys it reports around the frame; its value is dropped. With keys at
// 10 and 20, frame 15 and tolerance 11, the reach is 5.5 and the distance 5, so the answer is
// true; with tolerance 1 it is false.
bool nxBase::IsParamKeyedAtFrame(int index, int component, const double& frame,
                                 const double& tolerance) const {
  if (!IsKeyComponent(component)) return false;
  const nxAnimate* anim = ParamAnim(index);
  if (!anim) return false;
  const int whole = NearestInt(frame);
  const double reach = 0.5 * tolerance;
  for (int c = 0; c < 3; ++c) {
    if ((component != -1 && c != component) || anim->NumKeys(c) == 0) continue;
    nxAnimKey* around[2] = {nullptr, nullptr};
    anim->GetValue(whole, c, &around[0], &around[1]);
    for (const nxAnimKey* key : around) {
      // Measured from the unrounded frame and strictly less than: 20.5 is exactly 0.5 from a key
      // at 20 and does not match at tolerance 1, and a tolerance of 0 matches nothing.
      if (key && std::fabs(static_cast<double>(key->FrameInt()) - frame) < reach) return true;
    }
  }
  return false;
}

nxAnimationInterpolationMode nxBase::GetParamComponentInterpolationMode(int index,
                                                                        int component) const {
  const nxAnimate* anim = ParamAnim(index);
  // -1 is refused here, since the three components may have three different modes.
  if (!anim || component < 0 || component > 2) return 0;
  return anim->GetComponentInterpolationMode(component);
}

void nxBase::SetParamComponentInterpolationMode(int index, int component,
                                                nxAnimationInterpolationMode mode) {
  if (!IsKeyComponent(component) || !ValidIndex(index)) return;
  // Creates the animation when there is none, so a mode can be chosen before the first key is set.
  nxAnimate& anim = EnsureParamAnim(index);
  if (UndoOffered(kNxUndoChangeAnimInterpolationMode)) {
    std::vector<int32_t> components;
    if (component == -1) {
      // The undo record spells out the components, while the manager below gets the component as
      // it was passed, -1 included, in a single call.
      components = {0, 1, 2};
    } else {
      components = {component};
    }
    nxChangeAnimInterpolationModeUndoData data(this, index, std::move(components));
    nxUndoGeneric(&data);
  }
  for (int c = 0; c < 3; ++c) {
    if (component == -1 || c == component) anim.SetComponentInterpolationMode(c, mode);
  }
  Manager().InterpolationModeChanged(this, index, component, mode);
}

bool nxBase::DeleteParamAnim(int index) {
  if (!ValidIndex(index)) return false;
  // Offered before the reset, while the hook can still read the curve that is about to go.
  if (UndoOffered(kNxUndoDeleteParamAnim)) {
    nxReadParamFileDeleteParamAnimUndoData data(kNxUndoDeleteParamAnim, this, index);
    nxUndoGeneric(&data);
  }
  // Pointers and references obtained earlier from ParamAnim or EnsureParamAnim are dangling from
  // here on.
  ParamAnimSlot(index).reset();
  Manager().RemoveAnimatedParam(this, index);
  return true;
}

// Returns the number of animated parameters, not of keys. They count even when the range is empty
// and nothing is keyed.
int nxBase::BakeAnimation(int firstFrame, int lastFrame, bool recurse) {
  std::vector<int> animated;
  for (int i = 0; i < NumParams(); ++i) {
    if (IsParamAnimated(i)) animated.push_back(i);
  }
  if (!animated.empty() && firstFrame <= lastFrame) {
    // Every value is taken from the curve as it was: a key set while sampling would bend the
    // curve between it and the frames sampled after it.
    struct Sample {
      int index;
      int component;
      int frame;
      double value;
    };
    std::vector<Sample> samples;
    // The counter is wider than int so that the loop can end when lastFrame is INT_MAX; an int
    // would overflow on the last increment.
    for (long long f = firstFrame; f <= lastFrame; ++f) {
      for (int index : animated) {
        const nxAnimate* anim = ParamAnim(index);
        for (int c = 0; c < 3; ++c) {
          if (anim->NumKeys(c) == 0) continue;
          samples.push_back({index, c, static_cast<int>(f), anim->GetValue(f, c)});
        }
      }
    }
    // Keys go straight into the animation, so the manager gets no announcement and no undo record
    // is offered. A key already at a sampled frame is replaced, and keys outside the range stay.
    for (const Sample& s : samples) ParamAnim(s.index)->SetKey(s.value, s.frame, s.component);
  }
  int count = static_cast<int>(animated.size());
  if (recurse) {
    const std::vector<nxBase*> children = children_;
    for (nxBase* child : children) {
      if (IsLiveNode(child)) count += child->BakeAnimation(firstFrame, lastFrame, true);
    }
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

bool nxBase::UpdateParamFromAnim(int index, const double& frame) {
  // True means that the parameter was written or its handlers were called, not that its value
  // differs from before.
  if (!ValidIndex(index)) return false;
  const int type = ParamType(index);
  const nxAnimate* anim = ParamAnim(index);
  if (anim && anim->HasKeys()) {
    void* member = ParamPtr(index);
    // A component without keys keeps what the node holds at this moment: with keys on y only, a
    // stored (7, 8, 9) and a curve at 40 give (7, 40, 9).
    auto value = [&](int c, double old) {
      return anim->NumKeys(c) > 0 ? anim->GetValue(frame, c) : old;
    };
    switch (type) {
      case kNxParamInt:
        SetParam(index, NearestInt(anim->GetValue(frame, 0)), nxWhoSystem, true);
        return true;
      case kNxParamDouble:
        SetParam(index, anim->GetValue(frame, 0), nxWhoSystem, true);
        return true;
      case kNxParamFloat:
        SetParam(index, static_cast<float>(anim->GetValue(frame, 0)), nxWhoSystem, true);
        return true;
      case kNxParamBool:
        SetParam(index, static_cast<unsigned char>(NearestInt(anim->GetValue(frame, 0)) & 0xff),
                 nxWhoSystem, true);
        return true;
      case kNxParamVector: {
        nxVector v = Member<nxVector>(member);
        v = nxVector(value(0, v.x), value(1, v.y), value(2, v.z));
        SetParam(index, v, nxWhoSystem, true);
        return true;
      }
      case kNxParamFCol: {
        // Starting from a copy of the stored colour preserves its other fields, such as the tag,
        // when the whole struct is written back.
        nxManRgb c = Member<nxManRgb>(member);
        c.r = static_cast<float>(value(0, c.r));
        c.g = static_cast<float>(value(1, c.g));
        c.b = static_cast<float>(value(2, c.b));
        SetParam(index, c, nxWhoSystem, true);
        return true;
      }
      case kNxParam2Vector: {
        nx2Vector v = Member<nx2Vector>(member);
        v = nx2Vector(value(0, v.x), value(1, v.y));
        SetParam(index, v, nxWhoSystem, true);
        return true;
      }
      // Leaves the switch for the sequence handling below, which a file parameter without keys
      // reaches directly.
      case kNxParamFile:
        break;
      default:
        return false;
    }
  }
  if (type != kNxParamFile) return false;
  // The stored text names a numbered sequence: it stays, and its current member follows the
  // frame, so the handlers hear of every frame.
  const nxFile& file = Member<nxFile>(ParamPtr(index));
  if (file.IsNodeLink()) return false;
  const nxString text = file.FileStringR();
  // If putting in the frame number leaves the text as it was, the file is no sequence and its
  // handlers are not called.
  if (text.WithFrameNumber(FloorInt(frame)) == text) return false;
  CallParamChanged(index, nxWhoSystem, false);
  return true;
}

// A node's own parameters are evaluated before its children, so handlers in a child already find
// the parent's values for this frame.
int nxBase::UpdateAllFromAnim(const double& frame) {
  int count = 0;
  for (int i = 0; i < NumParams(); ++i) {
    if (UpdateParamFromAnim(i, frame)) ++count;
  }
  // Evaluation runs handlers, which may alter the tree. The loop therefore walks a copy of the
  // list and checks that each child is still live before using it.
  const std::vector<nxBase*> children = children_;
  for (nxBase* child : children) {
    if (IsLiveNode(child)) count += child->UpdateAllFromAnim(frame);
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Frame-aware reads

template <class Stored, class T>
bool nxBase::ReadAtFrame(int index, T& out, const double& frame) {
  // Must be a copy, since the evaluation overwrites the same storage. The read is not silent: the
  // handlers run for the animated value and again for the restored one. Without keys only the
  // restoring write happens. The caller has already matched Stored to the parameter's type.
  const Stored saved = Member<Stored>(ParamPtr(index));
  UpdateParamFromAnim(index, frame);
  out = static_cast<T>(Member<Stored>(ParamPtr(index)));
  SetParam(index, saved, nxWhoSystem, true);
  return true;
}

bool nxBase::GetParam(int index, int& out, nxBase* changer, const double* frame) {
  if (!frame) return GetParam(index, out, changer);
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamInt) return WarnWrongType("GetParam", index, kNxParamInt);
  return ReadAtFrame<int>(index, out, *frame);
}

bool nxBase::GetParam(int index, double& out, nxBase* changer, const double* frame) {
  if (!ValidIndex(index)) return false;
  const int type = ParamType(index);
  if (type != kNxParamDouble && type != kNxParamFloat) {
    return WarnWrongType("GetParam", index, kNxParamDouble);
  }
  // Without a frame this overload reads the storage itself, because it serves both double and
  // float parameters; a float widens without loss.
  if (!frame) {
    out = type == kNxParamDouble ? Member<double>(ParamPtr(index))
                                 : static_cast<double>(Member<float>(ParamPtr(index)));
    return true;
  }
  if (type == kNxParamFloat) return ReadAtFrame<float>(index, out, *frame);
  return ReadAtFrame<double>(index, out, *frame);
}

bool nxBase::GetParam(int index, float& out, nxBase* changer, const double* frame) {
  if (!frame) return GetParam(index, out, changer);
  if (!ValidIndex(index)) return false;
  const int type = ParamType(index);
  if (type == kNxParamFloat) return ReadAtFrame<float>(index, out, *frame);
  if (type == kNxParamDouble) return ReadAtFrame<double>(index, out, *frame);
  return WarnWrongType("GetParam", index, kNxParamFloat);
}

bool nxBase::GetParam(int index, nxVector& out, nxBase* changer, const double* frame) {
  if (!frame) return GetParam(index, out, changer);
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamVector) return WarnWrongType("GetParam", index, kNxParamVector);
  return ReadAtFrame<nxVector>(index, out, *frame);
}

bool nxBase::GetParam(int index, nxManRgb& out, nxBase* changer, const double* frame) {
  if (!frame) return GetParam(index, out, changer);
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamFCol) return WarnWrongType("GetParam", index, kNxParamFCol);
  // The same save, evaluate and restore sequence as ReadAtFrame, except that the result is fetched
  // through the overload without a frame.
  const nxManRgb saved = Member<nxManRgb>(ParamPtr(index));
  UpdateParamFromAnim(index, *frame);
  GetParam(index, out, changer);
  SetParam(index, saved, nxWhoSystem, true);
  return true;
}

bool nxBase::GetParam(int index, unsigned char& out, nxBase* changer, const double* frame) {
  if (!frame) return GetParam(index, out, changer);
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParamBool) return WarnWrongType("GetParam", index, kNxParamBool);
  return ReadAtFrame<unsigned char>(index, out, *frame);
}

bool nxBase::GetParam(int index, nx2Vector& out, nxBase* changer, const double* frame) {
  if (!frame) return GetParam(index, out, changer);
  if (!ValidIndex(index)) return false;
  if (ParamType(index) != kNxParam2Vector) {
    return WarnWrongType("GetParam", index, kNxParam2Vector);
  }
  return ReadAtFrame<nx2Vector>(index, out, *frame);
}

// ---------------------------------------------------------------------------------------------
// Motion files

struct nxBase::MotionKey {
  // Kept as read; SetParamKey does the rounding, so a line for frame 2.5 is keyed at 3.
  double frame;
  nxString text;
};

// Changes nothing on the node: it collects the keys and reports problems, so ReadParamFile can
// give up without harm when this returns false.
bool nxBase::ParseMotionFile(int index, const char* path, std::vector<MotionKey>& keys) const {
  const nxString name(path);
  nxBufferedLineReader reader(kMotionFileMaxLineLength);
  if (!reader.OpenFile(name.Str())) {
    if (reader.Failure().Length() > 0) nxError(reader.Failure());
    nxError("ReadParamFile: Cannot open file: \"" + name + "\"");
    return false;
  }
  const int type = ParamType(index);
  // Only the numeric types hold keys; lines for any other type are read and count for nothing.
  const bool keyable = nxIsNumericParamType(type);
  static const char* const kSpace = " \t\n\v\f\r";
  char line[1024];
  while (reader.GetLine(line, sizeof(line))) {
    // A frame and up to three values; further words on the line are ignored. The tokens point into
    // the line buffer and hold only until the next line is read, which is why their text is copied
    // into the key.
    const char* tokens[4];
    size_t lengths[4];
    int count = 0;
    for (const char* p = line; count < 4;) {
      p += std::strspn(p, kSpace);
      if (*p == '\0') break;
      const size_t n = std::strcspn(p, kSpace);
      tokens[count] = p;
      lengths[count] = n;
      ++count;
      p += n;
    }
    if (count == 0) continue;
    // Only the first word decides whether a line is a comment. One slash alone does not make it
    // one.
    if (tokens[0][0] == '#' || tokens[0][0] == ';' ||
        (tokens[0][0] == '/' && lengths[0] > 1 && tokens[0][1] == '/')) {
      continue;
    }
    MotionKey key;
    key.frame = std::strtod(std::string(tokens[0], lengths[0]).c_str(), nullptr);
    std::string value;
    // "10 4 5 6" yields the text "4 5 6 ", and a line with a frame alone yields an empty text,
    // which is then checked like any other.
    for (int i = 1; i < count; ++i) value.append(tokens[i], lengths[i]).push_back(' ');
    key.text = nxString(value);
    if (!keyable) continue;
    nxParamTextValue parsed;
    const char* expected = nullptr;
    // Serves as a check; the parsed value is dropped, and the text is read again when the key is
    // imported. One unreadable line rejects the whole file.
    if (!nxReadParamText(type, key.text.Str(), parsed, &expected)) {
      ReportUnreadableText(index, key.text, expected);
      nxWarning(kMotionBadFormatting);
      return false;
    }
    keys.push_back(std::move(key));
  }
  // A read failure also ends the loop above, so it is asked for here; otherwise the lines read so
  // far would pass for the complete file.
  if (reader.Failed()) {
    nxError(reader.Failure());
    return false;
  }
  if (keys.empty()) {
    nxWarning(kMotionNoKeys);
    return false;
  }
  return true;
}

bool nxBase::ReadParamFile(int index, const char* path) {
  if (!ValidIndex(index)) return false;
  // The whole file is read and checked before the old animation goes, so a bad file loses
  // nothing.
  std::vector<MotionKey> keys;
  if (!ParseMotionFile(index, path, keys)) return false;
  // DeleteParamAnim below offers a record under its own code. As one operation is current at a
  // time, an import yields the read record or the delete record, not both.
  if (UndoOffered(kNxUndoReadParamFile)) {
    nxReadParamFileDeleteParamAnimUndoData data(kNxUndoReadParamFile, this, index);
    nxUndoGeneric(&data);
  }
  const double current = GetCurrentFrame();
  DeleteParamAnim(index);
  UpdateParamFromAnim(index, current);
  int count = 0;
  for (const MotionKey& key : keys) {
    // Only a node class with text forms of its own can refuse a text checked above.
    if (!SetParamFromString(index, key.text, this)) {
      nxWarning(kMotionBadFormatting);
      return false;
    }
    // The text was just written into the node, and SetParamKey keys what the node holds, so these
    // two calls must stay in this order.
    SetParamKey(index, -1, key.frame);
    // Counts imported lines: two lines for the same frame count twice although they leave one key.
    ++count;
  }
  // The import has left the value of the last line in the node; this brings back the curve's value
  // at the current frame.
  UpdateParamFromAnim(index, current);
  nxInfoMsg("ReadParamFile: Successfully imported " + nxString().SetInt(count, "%d") +
            " key frames");
  return true;
}
