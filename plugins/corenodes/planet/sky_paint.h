// SkyPaint: up to ten viewpoints of painted sky, each a position with a cube map of six float
// RGBA faces, loaded from and saved to the project's custom data.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "nxlib/image/image.h"
#include "plugins/corenodes/planet/sky_paint_base.h"
#include "plugins/corenodes/planet/sky_paint_face.h"
#include "plugins/corenodes/planet/sky_paint_read_write_support.h"

// Guards the faces of one node without a mutex: render threads read while the project reader
// may replace a face. A read that races a replacement answers black rather than torn pixels.
class SkyPaintFaceGuard {
 public:
  // False when a replacement began meanwhile: the caller must not read.
  bool BeginRead();
  void EndRead();
  // Waits until no reader is inside; one writer at a time.
  void BeginWrite();
  void EndWrite();

 private:
  std::atomic<int32_t> readers_{0};
  std::atomic<bool> writing_{false};
};

class SkyPaint : public SkyPaintBase {
 public:
  static constexpr int kNumSlots = 10;

  struct ProjectionState {
    ProjectionState();
    bool valid = false;
    nxVector position;
    // Square images of four float channels in face-index order; empty until read.
    std::array<std::unique_ptr<nxImage>, kSkyPaintNumFaces> faces;
    // The project's text of each face that could not be loaded, saved again as it was read: a
    // save never loses what the project held.
    std::array<nxString, kSkyPaintNumFaces> unloadedFaces;
  };

  SkyPaint();
  ~SkyPaint() override;

  nxFCol LookupViewpoint(const nxShadingInterface& si, int viewpoint,
                         const nxVector& direction) override;
  const std::vector<std::pair<nxVector, bool>>& GetListOfViewpoints() override;
  // Bilinear colour of a face at face coordinates (u, v) in [0, 1], clamped at the edges.
  nxFCol LookupImageWithoutBoundsCheck(const nxImage& face, float u, float v);
  // The painted colour of a slot in direction d from its position; black for no face.
  nxFCol LookupDirection(int viewpoint, const nxVector& d);

  bool SetParamFromString(const char* name, const nxString& value, nxBase* who) override;
  using SkyPaintBase::SetParamFromString;

  bool WriteXMLCustomData(nxString indent, nxString& out) override;
  void HandleXMLCustomElement(const nxString& element, const char** attributes) override;
  void HandleXMLCustomCharacterData(const nxString& text) override;
  void HandleXMLCustomElementClosed(const nxString& element) override;

  // Stores a face read for slot `index` (below kNumSlots) at `position` from blob text: the
  // slot becomes valid, and the face holds the decoded pixels or, when they do not make a
  // square of float RGBA pixels, is emptied with the resolution error and keeps the text.
  void StoreFace(int index, int face, const nxVector& position, const char* blob);

  const ProjectionState& Slot(int index) const { return slots_[static_cast<size_t>(index)]; }
  ProjectionState& Slot(int index) { return slots_[static_cast<size_t>(index)]; }
  const SkyPaintReadWriteSupport& ReadWriteSupport() const { return readWrite_; }

 private:
  // Both without the guard: the caller holds it.
  static nxFCol Sample(const nxImage& face, float u, float v);
  static nxFCol SampleSlot(const ProjectionState& slot, const nxVector& d);

  std::array<ProjectionState, kNumSlots> slots_;
  std::vector<std::pair<nxVector, bool>> list_;
  SkyPaintFaceGuard guard_;
  SkyPaintReadWriteSupport readWrite_;
};

nxBase* SkyPaint_create();
void SkyPaint_destroy(nxBase* node);
