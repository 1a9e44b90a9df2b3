// Micropolygon shading of a bucket's rasterised pass: the dice decision, splitting into children
// that blend towards their parent's shading, one shading point per micropolygon, its sample
// record and the depth-tested write through the bucket's sample pattern.
#pragma once

#include <memory>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/render_tri_store.h"
#include "nxlib/scene/render_tri.h"

class nxBucketRender;
class nxFImageList;
class nxRenderState;
class nxRenderTri;
class nxSamplePattern;
class nxShadedMicropolygonStore;
class nxView;
struct nxTriSplitFlags;
template <class T>
class nxBucketStack;

// What the micropolygon code reads of its bucket and render for one triangle; the bucket's
// hook fills it from the bucket renderer, tests fill it directly.
struct nxMicropolygonContext {
  const nxView* view = nullptr;          // the bucket view; required
  nxSamplePattern* pattern = nullptr;    // null: nothing is recorded or written
  const nxFImageList* images = nullptr;  // the target's float images, in record order
  nxRenderTriStore* store = nullptr;     // triangle-id mode
  nxBucketStack<nxRenderTri*>* stack = nullptr;
  nxBucketRender* bucket = nullptr;  // MarkDirty; may be null
  // The render's two calls of its micropolygon handler; null: no handler.
  void (*handler)(void* owner, nxRenderState& state, nxRenderTri& tri,
                  bool beforeCulling) = nullptr;
  void* handlerOwner = nullptr;
  int* counters = nullptr;  // rasterised, accepted, shaded, split; may be null
  int aa = 1;               // sub-pixels per pixel along each axis
  int margin = 0;           // pixels around the bucket
  // Render switches.
  int backfaceCulling = 0;
  double dice = 0.0;  // handed to the view's triangle test
  bool maySurfaceShade = true;
  bool mayAtmosphereShade = true;
  bool triangleIdMode = false;
  bool cameraAtmosphereSuppression = false;
  bool jitterShadingPoints = false;
  const nxTriSplitFlags* splitFlags = nullptr;
  const float* jitterTable = nullptr;  // 16384 uniform numbers
  // The view's shutter ends project alike (nxView::StillShutter), asked once per context rather
  // than per projection; false projects both ends, with the same numbers.
  bool stillShutter = false;
  // What the pass's buckets shaded near their edges (micropolygons' records, parents' results)
  // and the target it is kept for; null: each is shaded where it is rendered. A triangle whose
  // corners lie wholly in the private pixels (x0 <= x < x1, y0 <= y < y1, what no other bucket's
  // window holds) is not kept.
  nxShadedMicropolygonStore* shadedRecords = nullptr;
  nxShadedMicropolygonStore* shadedParents = nullptr;
  const void* shadedTarget = nullptr;
  int privateX0 = 0, privateY0 = 0, privateX1 = 0, privateY1 = 0;
  // The shading of a pending parent (without a pattern): its results are what the caller reads.
  bool parentShading = false;
};

// A split triangle whose children blend towards its shading, kept until the first child that
// passes its occlusion test asks for it; shaded at most once, as it would have been before the
// split (without the occlusion query, so that it does not depend on the bucket cut).
struct nxParentShading {
  std::unique_ptr<nxRenderTri> parent;
  float childWeight = 0.0f;  // 1 - blend: the weight of the parent's results in each child
  bool done = false;         // the shading ran (or was found not to run)
  bool shaded = false;
  nxShadingResults results;
};

// The context of the bucket renderer's current bucket.
nxMicropolygonContext nxMicropolygonContextOf(nxBucketRender& bucket);

// One popped render triangle: dropped, rendered as a micropolygon, or split into two children
// pushed nearer last. The caller keeps the triangle.
void nxProcessMicroTri(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri);
// The decision v of the view's triangle test with the edge (e0, e1) it chose: below 1 dropped,
// 1 a micropolygon, above 1 split with blend min(v - 1, 1), shaded first when v < 2.
void nxApplyDiceDecision(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                         double v, int e0, int e1);
// Shades, hands to the micropolygon handler and, when opaque enough, rasterises.
void nxRenderMicropolygon(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri);
// shaded: the shading step ran; recorded: the micropolygon passed the occlusion test and its
// record template was filled (or there is no sample pattern).
void nxShadeMicropolygon(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                         bool& shaded, bool& recorded);
// The record template, depth tested, into every sample the set-up micropolygon covers.
void nxRasteriseMicropolygon(const nxMicropolygonContext& mc);

// A triangle id as the colour triangle-id mode records: ((byte k of id) + 0.5) / 256 per
// channel, lowest byte in red.
nxFCol nxTriangleIdColour(int id);

// Installs the rasterised pass's hooks of the bucket renderer (done at library load).
void nxInstallMicropolygonShading();
