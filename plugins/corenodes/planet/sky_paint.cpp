// The sky paint node: its viewpoint slots, the face guard, cube-map lookups and the storing of
// faces read from project data.
#include "plugins/corenodes/planet/sky_paint.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <thread>

#include "nxlib/foundation/data_block.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/shading_interface.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

constexpr int kFaceChannels = 4;
constexpr int kFaceBytesPerChannel = 4;
constexpr uint64_t kFaceBytesPerPixel = kFaceChannels * kFaceBytesPerChannel;

const char kResolutionError[] =
    "SkyPaint: Cannot make sense of the image resolution while loading from a file or buffer";

// n when size is 16 n^2 for a whole n of at least 1 that an image side can hold, else 0.
int SquareSide(uint64_t size) {
  if (size == 0 || size % kFaceBytesPerPixel != 0) return 0;
  const uint64_t pixels = size / kFaceBytesPerPixel;
  uint64_t n = static_cast<uint64_t>(std::sqrt(static_cast<double>(pixels)));
  while (n > 0 && n * n > pixels) --n;
  while ((n + 1) * (n + 1) <= pixels) ++n;
  if (n * n != pixels || n > static_cast<uint64_t>(INT_MAX)) return 0;
  return static_cast<int>(n);
}

}  // namespace

// --- SkyPaintFaceGuard (sequentially consistent throughout: the writer's flag and the readers'
// count must be seen in one order by both sides)

bool SkyPaintFaceGuard::BeginRead() {
  while (writing_.load()) std::this_thread::yield();
  readers_.fetch_add(1);
  if (writing_.load()) {
    readers_.fetch_sub(1);
    return false;
  }
  return true;
}

void SkyPaintFaceGuard::EndRead() { readers_.fetch_sub(1); }

void SkyPaintFaceGuard::BeginWrite() {
  writing_.store(true);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  while (readers_.load() > 0) std::this_thread::yield();
}

void SkyPaintFaceGuard::EndWrite() {
  writing_.store(false);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

// --- SkyPaint

SkyPaint::ProjectionState::ProjectionState() {
  for (auto& face : faces) face = std::make_unique<nxImage>(kFaceChannels, kFaceBytesPerChannel);
}

SkyPaint::SkyPaint() : readWrite_(*this) { readWrite_.SetupXMLFilters(); }

SkyPaint::~SkyPaint() = default;

nxFCol SkyPaint::LookupImageWithoutBoundsCheck(const nxImage& face, float u, float v) {
  if (!guard_.BeginRead()) return nxFCol(0.0f, 0.0f, 0.0f);
  const nxFCol c = Sample(face, u, v);
  guard_.EndRead();
  return c;
}

nxFCol SkyPaint::Sample(const nxImage& face, float u, float v) {
  return face.FColInterpolateBilinear(u * static_cast<float>(face.Width()),
                                      v * static_cast<float>(face.Height()), false, false);
}

// The caller holds the guard: the slot's flag, position and faces may change otherwise.
nxFCol SkyPaint::SampleSlot(const ProjectionState& slot, const nxVector& d) {
  if (!slot.valid) return nxFCol(0.0f, 0.0f, 0.0f);
  int face = -1;
  float u = 0.0f, v = 0.0f;
  if (!SkyPaintChooseFace(d, face, u, v)) return nxFCol(0.0f, 0.0f, 0.0f);
  return Sample(*slot.faces[static_cast<size_t>(face)], u, v);
}

nxFCol SkyPaint::LookupDirection(int viewpoint, const nxVector& d) {
  if (viewpoint < 0 || viewpoint >= kNumSlots) return nxFCol(0.0f, 0.0f, 0.0f);
  if (!guard_.BeginRead()) return nxFCol(0.0f, 0.0f, 0.0f);
  const nxFCol c = SampleSlot(Slot(viewpoint), d);
  guard_.EndRead();
  return c;
}

nxFCol SkyPaint::LookupViewpoint(const nxShadingInterface& si, int viewpoint, const nxVector&) {
  if (viewpoint < 0 || viewpoint >= kNumSlots) return nxFCol(0.0f, 0.0f, 0.0f);
  const nxVector p = const_cast<nxShadingInterface&>(si).P();
  if (!guard_.BeginRead()) return nxFCol(0.0f, 0.0f, 0.0f);
  const ProjectionState& slot = Slot(viewpoint);
  const nxFCol c = SampleSlot(slot, p - slot.position);
  guard_.EndRead();
  return c;
}

const std::vector<std::pair<nxVector, bool>>& SkyPaint::GetListOfViewpoints() {
  list_.resize(kNumSlots);
  for (int i = 0; i < kNumSlots; ++i)
    list_[static_cast<size_t>(i)] = {Slot(i).position, Slot(i).valid};
  return list_;
}

bool SkyPaint::SetParamFromString(const char* name, const nxString& value, nxBase* who) {
  // Older sky paint nodes had an input of their own, always saved empty.
  if (std::strcmp(name, "input_node") == 0 && value.Length() == 0) return true;
  return SkyPaintBase::SetParamFromString(name, value, who);
}

bool SkyPaint::WriteXMLCustomData(nxString indent, nxString& out) {
  return readWrite_.WriteXMLCustomData(indent, out) != 0;
}

void SkyPaint::HandleXMLCustomElement(const nxString& element, const char** attributes) {
  readWrite_.HandleXMLCustomElement(element, attributes);
}

void SkyPaint::HandleXMLCustomCharacterData(const nxString& text) {
  readWrite_.HandleXMLCustomCharacterData(text);
}

void SkyPaint::HandleXMLCustomElementClosed(const nxString& element) {
  readWrite_.HandleXMLCustomElementClosed(element);
}

void SkyPaint::StoreFace(int index, int face, const nxVector& position, const char* blob) {
  if (index < 0 || index >= kNumSlots || face < 0 || face >= kSkyPaintNumFaces) return;
  // Decoded before the guard is taken, so the renderers wait only for the copy.
  nxDataBlock block;
  size_t size = 0;
  const bool decoded = nxXML::DecodeBlobForXML(blob, block, size);
  const int n = decoded && block.Data() ? SquareSide(size) : 0;

  guard_.BeginWrite();
  ProjectionState& slot = Slot(index);
  slot.valid = true;
  slot.position = position;
  nxImage& image = *slot.faces[static_cast<size_t>(face)];
  bool stored = false;
  if (n > 0) {
    try {
      stored = image.Init(0, 0, n, n, kFaceChannels, kFaceBytesPerChannel) && image.Pixels() &&
               image.ByteCount() == size;
    } catch (const std::exception&) {
      stored = false;
    }
    if (stored) std::memcpy(image.Pixels(), block.Data(), size);
  }
  if (!stored) image.Cleanup();
  guard_.EndWrite();
  // Only the saver reads the kept text, on this thread.
  slot.unloadedFaces[static_cast<size_t>(face)] = stored ? nxString() : nxString(blob);
  if (!stored) nxError(kResolutionError);
}

nxBase* SkyPaint_create() { return CreateNode<SkyPaint>(); }
void SkyPaint_destroy(nxBase* node) { DestroyNode(node); }
