// What a preview canvas's frame keeps between redraws: the GL names released for its context,
// the scene light of the nodes' GL previews, and the frame-time ring with its average.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class nxBase;
struct apGLReleaseRecord;

// Display lists and textures of one context, deleted on the next redraw with it current.
class apGLDeletionQueue {
 public:
  // The two renderer-removed messages; names for other contexts are ignored.
  void OnRendererRemoved(const apGLReleaseRecord& record, int contextId);
  void OnTexturedRendererRemoved(const apGLReleaseRecord& record, int contextId);
  // Deletes and empties both lists; nothing while the context is not current.
  void DeleteQueued(bool contextCurrent);
  const std::vector<uint32_t>& DisplayLists() const { return displayLists_; }
  const std::vector<uint32_t>& Textures() const { return textures_; }

 private:
  std::vector<uint32_t> displayLists_;
  std::vector<uint32_t> textures_;
};

// The GL previews' light 0: from the first enabled "sunlight" of the tree, else the default.
struct apPreviewSceneLight {
  static constexpr double kDefaultHeading = 300.0;
  static constexpr double kDefaultElevation = 25.0;
  double heading = kDefaultHeading;
  double elevation = kDefaultElevation;
  bool fromSun = false;

  static apPreviewSceneLight FromTree(nxBase* root);
  // A directional light (w = 0) 20000 units away, in GL's (x, y, -z).
  std::array<float, 4> Position() const;
};

// Five frame durations in a ring; the average changes only every fifth frame.
class apPreviewFrameTimes {
 public:
  static constexpr int kRing = 5;
  void Store(unsigned int frameCount, int milliseconds) {
    times_[frameCount % kRing] = milliseconds;
  }
  // On every fifth frame the average becomes the integer mean of the ring.
  void Update(unsigned int frameCount);
  int Average() const { return average_; }

 private:
  std::array<int, kRing> times_{};
  int average_ = 0;
};
