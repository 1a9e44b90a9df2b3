// Animation of one parameter: per-component key curves, meta keys, editing and evaluation.
#pragma once

#include <cstdint>

#include "nxlib/nodes/anim_key.h"

// How a component's curve runs between two keys.
typedef int32_t nxAnimationInterpolationMode;
// Kochanek-Bartels (tension, continuity, bias); the default.
constexpr nxAnimationInterpolationMode kNxAnimInterpolationTCB = 1;
constexpr nxAnimationInterpolationMode kNxAnimInterpolationLinear = 2;

// Up to three independent key curves (component 0 for scalars, 0 to 2 for vectors and colours)
// plus an optional list of meta keys. Owns all its keys. Components outside 0 to 2 are ignored
// or answered with the empty result (null, 0 or -1).
class nxAnimate {
 public:
  nxAnimate();
  virtual ~nxAnimate();

  nxAnimate(const nxAnimate&) = delete;
  nxAnimate& operator=(const nxAnimate&) = delete;

  // --- Queries
  // Meta keys do not count.
  bool HasKeys() const;
  int NumKeys(const int& c) const { return IsComponent(c) ? counts_[c] : 0; }
  nxAnimKey* FirstKey(const int& c) const { return IsComponent(c) ? heads_[c] : nullptr; }
  bool HasMetaKeys() const { return metaCount_ != 0; }
  nxAnimMetaKey* FirstMetaKey() const { return metaHead_; }

  // The first key of c whose whole frame equals frame.
  nxAnimKey* FindKeyForFrame(const int& c, const int& frame) const;
  // Both always null while meta keys are off.
  nxAnimMetaKey* FindMetaKeyForFrame(const int& frame) const;
  nxAnimMetaKey* FindMetaKeyByID(const int& id) const;
  static nxAnimKey* FindKeyByID(const nxAnimKey* first, const int& id);
  // Searches components 0, 1, 2; c receives the component, or -1 when not found.
  nxAnimKey* FindKeyByID(const int& id, int& c) const;
  static nxAnimKey* GetLastKey(nxAnimKey* key);

  nxAnimationInterpolationMode GetComponentInterpolationMode(const int& c) const {
    return IsComponent(c) ? modes_[c] : 0;
  }
  void SetComponentInterpolationMode(const int& c, const nxAnimationInterpolationMode& mode) {
    if (IsComponent(c)) modes_[c] = mode;
  }

  // --- Editing (frames are whole numbers; these forms keep the meta keys up to date)
  // The key at frame, created when missing (an existing key keeps its TCB values).
  nxAnimKey* SetKey(const double& value, int frame, const int& c);
  // The removed key's id, or -1.
  int RemoveKey(int frame, const int& c);
  // Removes the key at frame from every component; ids (may be null) receives each removed id
  // or -1. True when component 0 had a key there.
  bool RemoveKey(int frame, int* ids);
  bool RemoveKeyByID(int id, int& c);
  void RemoveAllKeysForComponent(const int& c);
  // Moves up to three keys (one per component) to frame, moving or splitting the meta key of
  // their old frame. The caller consolidates afterwards.
  void MoveKeys(const int* ids, int n, const int& frame);
  // Moves key within the list starting at head; it ends before any key already at frame.
  static void MoveKey(nxAnimKey* key, const int& frame, nxAnimKey*& head);
  void MoveMetaKey(nxAnimMetaKey* meta, const int& frame);
  nxAnimMetaKey* InsertMetaKey(const int& frame);
  void AddMetaKeyComponentAtFrame(const int& c, const int& frame);
  void ClearMetaKeyComponentAtFrame(const int& c, const int& frame);
  // Switching off deletes all meta keys.
  void SetUseMetaKeys(const unsigned char& use);
  // Leaves at most one key per frame in every list (the first of each run is kept).
  void ConsolidateKeys();

  // --- List-level helpers
  static nxAnimKey* SetKey(nxAnimKey*& head, int& count, const int& c, const double& value,
                           const int& frame);
  static int RemoveKey(nxAnimKey*& head, int& count, const int& frame);
  static bool RemoveKeyByID(nxAnimKey*& head, int& count, const int& id);
  // Unlinks without deleting.
  static void UnlinkKey(nxAnimKey* key, nxAnimKey*& head, int& count);
  static void DeleteKeys(nxAnimKey*& head, int& count);
  static void ConsolidateKeys(nxAnimKey*& head, int& count);
  // Merges the masks of meta keys that share a frame.
  static void ConsolidateKeys(nxAnimMetaKey*& head, int& count);

  // --- Evaluation (reads only; no allocation)
  // The value of component c at time; 0 for a component outside 0 to 2 or without keys.
  // prev and next (either may be null) receive the keys around time. start, when given, is a
  // key of the list at a frame before time (the lower key of an earlier sample).
  double GetValue(double time, const int& c, nxAnimKey** prev = nullptr, nxAnimKey** next = nullptr,
                  nxAnimKey* start = nullptr) const;
  // The same on the list starting at first, with component c's interpolation mode.
  double GetValue(nxAnimKey* first, const int& c, double time, nxAnimKey** prev, nxAnimKey** next,
                  nxAnimKey* start) const;

 private:
  // Unsigned test, so negative components count as outside.
  static bool IsComponent(int c) { return static_cast<unsigned>(c) < 3u; }

  template <class K>
  static K* InsertAtFrame(K*& head, int& count, int frame);
  template <class K>
  static void Unlink(K* key, K*& head);
  template <class K>
  static void Move(K* key, int frame, K*& head);
  template <class K>
  static void DeleteList(K*& head, int& count);

  // After a key of c at frame went away: the meta key there loses c unless another key of c
  // still sits on that frame (two may, between a move and the next consolidation).
  void ForgetKeyAtFrame(int c, int frame);

  nxAnimKey* heads_[3] = {nullptr, nullptr, nullptr};
  nxAnimationInterpolationMode modes_[3] = {kNxAnimInterpolationTCB, kNxAnimInterpolationTCB,
                                            kNxAnimInterpolationTCB};
  int32_t counts_[3] = {0, 0, 0};
  unsigned char useMetaKeys_ = 0;
  nxAnimMetaKey* metaHead_ = nullptr;
  int32_t metaCount_ = 0;
};
