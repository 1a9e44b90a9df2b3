// Animation keys: one key of a component curve and the meta key that groups the keys of a frame.
#pragma once

#include <cstdint>

class nxAnimate;

// One key of a frame-ordered, doubly linked key list. The list's owner (nxAnimate) does all
// linking; a key never unlinks itself.
class nxAnimKey {
 public:
  // Takes a new identifier from the process-wide running counter.
  nxAnimKey();
  virtual ~nxAnimKey();

  nxAnimKey(const nxAnimKey&) = delete;
  nxAnimKey& operator=(const nxAnimKey&) = delete;

  nxAnimKey* Next() const { return next_; }
  nxAnimKey* Prev() const { return prev_; }
  int32_t GetID() const { return id_; }

  double Frame() const { return frame_; }
  // The frame rounded down; frames out of int range saturate instead of overflowing.
  int FrameInt() const;
  // Frames are whole numbers: the fraction is dropped toward zero.
  void SetFrame(const double& frame);

  double Value() const { return value_; }
  void SetValue(const double& value) { value_ = value; }
  double Tension() const { return tension_; }
  double Continuity() const { return continuity_; }
  double Bias() const { return bias_; }
  void SetTCB(const double& tension, const double& continuity, const double& bias) {
    tension_ = tension;
    continuity_ = continuity;
    bias_ = bias;
  }

  // Deletes every key after this one and leaves this key the last of its list.
  void DeleteAllFollowing();

 private:
  friend class nxAnimate;

  nxAnimKey* next_ = nullptr;
  nxAnimKey* prev_ = nullptr;
  double value_ = 0.0;
  double tension_ = 0.0;
  double continuity_ = 0.0;
  double bias_ = 0.0;
  double frame_ = 0.0;
  int32_t id_;
};

// Records which components (bit c for component c = 0, 1, 2) have a key at its frame, so an
// editor can treat the keys of one frame as one unit. Its value and TCB fields are unused.
class nxAnimMetaKey : public nxAnimKey {
 public:
  bool DoYouHaveThisComponent(int c) const {
    return IsComponent(c) && (components_ & (1u << c)) != 0;
  }
  void SetComponent(int c) {
    if (IsComponent(c)) components_ = static_cast<unsigned char>(components_ | (1u << c));
  }
  void ClearComponent(int c) {
    if (IsComponent(c)) components_ = static_cast<unsigned char>(components_ & ~(1u << c));
  }
  unsigned char GetComponents() const { return components_; }
  void SetComponents(unsigned char mask) { components_ = mask; }
  bool HasComponents() const { return components_ != 0; }
  int NumComponents() const {
    return (components_ & 1) + ((components_ >> 1) & 1) + ((components_ >> 2) & 1);
  }

 private:
  // Unsigned test, so negative components count as outside.
  static bool IsComponent(int c) { return static_cast<unsigned>(c) < 3u; }

  unsigned char components_ = 0;
};
