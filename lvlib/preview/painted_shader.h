// PaintedShader: hand-painted colour composited over the input shader, kept as strokes of
// blobs in a box tree, with its clear button, gathering functor and blob-data record.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/preview/paint_blob_tree.h"
#include "lvlib/preview/paint_manager.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// The brush settings a blob was painted with; single precision, as stored in projects.
struct PaintBlobData {
  float sharpness = 1.0f;
  float flow = 1.0f;
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  float alpha = 1.0f;

  bool operator==(const PaintBlobData& o) const {
    return sharpness == o.sharpness && flow == o.flow && red == o.red && green == o.green &&
           blue == o.blue && alpha == o.alpha;
  }
  bool operator!=(const PaintBlobData& o) const { return !(*this == o); }
};

class PaintedShader;

// "Clear": empties the paint of the node it belongs to.
class PaintedShader_ClearButton : public nxGuiPushButton {
 public:
  static constexpr const char* kNotPainted =
      "Unable to clear painted data! Please report this problem to Brightfold Software";

  PaintedShader_ClearButton() { text_ = "Clear"; }
  const nxString& Text() const { return text_; }
  void OnClick() override;
};

// Appends a copy of every blob the tree reports to its list.
class PaintedShader_GatheringFunctor : public nxTaggedSphereFunctor {
 public:
  PaintedShader_GatheringFunctor(std::vector<nxTaggedSphere>* list, const PaintedShader* shader)
      : list_(list), shader_(shader) {}
  void operator()(const nxTaggedSphere& blob) override { list_->push_back(blob); }
  const PaintedShader* Shader() const { return shader_; }

 private:
  std::vector<nxTaggedSphere>* list_;
  const PaintedShader* shader_;  // not owned
};

// Render threads call Shade, Displace and GetPaintAt at once, each on its own thread slot; the
// paint changes only on the main thread. A change first waits until no read is in progress and
// holds new reads back until it ends, so the 3D preview may shade while the user paints; a
// read takes no lock and writes only its own slot's flag and list.
class PaintedShader : public nxSurfaceShader {
 public:
  static constexpr const char* kBeginStrokeNotCalled = "BeginStroke() not called.";

  PaintedShader();
  ~PaintedShader() override;

  void OnParamChanged(int index, nxBase* changer) override;
  bool WriteXMLCustomData(nxString prefix, nxString& out) override;
  void HandleXMLCustomElement(const nxString& element, const char** attributes) override;
  void HandleXMLCustomElementClosed(const nxString& element) override;
  void HandleXMLCustomCharacterData(const nxString& text) override;
  void ExitedXMLCustomData() override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  // Premultiplied colour and coverage at a world (or texture) position. thread is a render
  // thread slot, or MainThreadSlot() for calls from the main thread outside a render.
  nxF4Col GetPaintAt(const nxVector& position, uint32_t thread);
  // The slot after the render threads' slots, kept for the main thread.
  static uint32_t MainThreadSlot();
  // Moves colour (red, green, blue, alpha) towards the newest record, as a blob centred on
  // brushCentre would.
  void BlendBrushIntoColour(float colour[4], const nxVector& point, const nxVector& brushCentre,
                            double radius) const;

  void BeginStroke();
  void AddBlob(const nxVector& position, double radius);
  void EndStroke();
  void AddStrokeUndo();
  void RemoveLastStroke();
  void ClearPaint();
  void IncreaseBrushSize();
  void DecreaseBrushSize();
  void OnPaintManagerNotification(LV2PaintManagerNotification notification);
  bool OnPaintManagerQuery(LV2PaintManagerQueryType type, void* answer);

  // The record the brush would paint now.
  PaintBlobData CurrentBrushRecord() const;
  static double SharpnessFromFalloff(double falloff);
  // The projection "projection" selects: below 0 counts as 0, above 15 as 15.
  apPaintProjection SelectedProjection() const;

  const apPaintBlobTree& Tree() const { return tree_; }
  const std::vector<PaintBlobData>& BlobData() const { return blobData_; }
  const std::vector<uint32_t>& StrokeIndices() const { return strokeIndices_; }
  const std::vector<nxTaggedSphere>& StagedBlobs() const { return stagedBlobs_; }
  bool IsPaintMode() const { return paintMode_; }
  const LV2PaintManagerCallbacks& Callbacks() const { return callbacks_; }

  // --- Parameters, in declaration order
  int projection = 1;
  int coordinates = 0;
  nxVector translate;
  double brushSize = 1000.0;
  double viewRelativeSize = 0.1;
  unsigned char absoluteBrush = 1;
  unsigned char viewRelativeBrush = 0;
  double falloff = 1.0;
  double flow = 0.25;
  nxManRgb colour{1.0f, 1.0f, 1.0f, 100};

 private:
  // Marks a change for its whole scope; nests on the main thread.
  class ChangeScope {
   public:
    explicit ChangeScope(PaintedShader& shader);
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

   private:
    PaintedShader& shader_;
  };
  // Each on its own cache line, so render threads do not share one.
  struct alignas(64) ReadFlag {
    std::atomic<int> inRead{0};
  };
  struct alignas(64) GatherList {
    std::vector<nxTaggedSphere> blobs;
  };

  // Tells the parent the node's state is about to change.
  void StateNotice();
  nxVector ToPaintSpace(const nxVector& position) const;
  void SetUpProjections();
  void ResetPending();
  void ReadBlobs();
  void ReadBlobData();
  void ReadStrokeIndices();

  nxIntHint projectionMenu_;
  nxIntHint coordinatesMenu_;
  nxDoubleHint brushSizeHint_;
  bool paintMode_ = true;
  PaintedShader_ClearButton clearButton_;
  apPaintBlobTree tree_;
  std::vector<nxTaggedSphere> stagedBlobs_;
  std::vector<PaintBlobData> blobData_;
  std::vector<uint32_t> strokeIndices_;
  std::unique_ptr<GatherList[]> gatherLists_;
  std::array<apPaintProjection, 16> projections_{};
  nxTransform<double> paintTransform_;
  LV2PaintManagerCallbacks callbacks_;

  std::unique_ptr<ReadFlag[]> readFlags_;
  std::atomic<int> changing_{0};
  int changeDepth_ = 0;  // main thread only

  int pendingElement_ = 0;
  int pendingVersion_ = 0;
  int64_t pendingCount_ = 0;
  nxString pendingText_;
};
