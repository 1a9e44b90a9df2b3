// The bucket renderer's camera samples: final-pass sub-pixels, pre-pass blocks, and the
// compositing of samples into the bucket buffers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nxlib/foundation/intersection.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/image/image_list.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/fresh_subdivision_scope.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/seeded_draws.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/colour_matching.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/render_ray_elements.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/sample_pattern.h"
#include "nxlib/render/sample_seeds.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/private_globals.h"

namespace {

constexpr double kUnit32 = 1.0 / 4294967295.0;
constexpr int kFirstBinType = 32;

// Transmittance of element types that see only the first opacity.
bool FirstOpacityOnly(int type) {
  // The range test relies on the order of the enumerators between lvSurfDepth and lvSurfDiffCol.
  // AddSample uses the answer to leave the atmosphere's opacity out of the blend.
  return (type >= lvSurfDepth && type <= lvSurfDiffCol) || type == lvSampleRate;
}

// The lens position of (a, b) in [0, 1)^2 on the unit disk by the concentric mapping.
void ConcentricDisk(double a, double b, double& radius, double& angle) {
  constexpr double kQuarterPi = 0.7853981633974475;
  constexpr double kHalfPi = 1.570796326794895;
  constexpr double kPi = 3.14159265358979;
  auto guarded = [](double v) { return std::fabs(v) <= 1e-12 ? (v < 0 ? -1e-12 : 1e-12) : v; };
  const double p = 2.0 * b - 1.0, q = 2.0 * a - 1.0;
  const double ratio = q / guarded(p);
  // The smaller of p and q is divided by the larger, which keeps the ratio within one wedge. For a
  // = 0.75, b = 0.5, p is 0 and q is 0.5, so the other branch gives radius 0.5 at a quarter turn.
  if (ratio >= -1.0 && ratio < 1.0) {
    radius = p;
    angle = kQuarterPi * ratio;
  } else {
    radius = q;
    angle = kHalfPi - kQuarterPi * (p / guarded(q));
  }
  // The left and lower halves of the square give a negative radius, turned here into half a turn
  // more: a = 0.5, b = 0 gives radius -1 at angle 0, then radius 1 at pi.
  if (radius < 0.0) {
    radius = -radius;
    angle += kPi;
  }
}

}  // namespace

// One draw places three wavelengths 113 apart, one in each third of 390 to 729: u = 0.5 gives
// 672.5, 559.5 and 446.5. The draw also moves the thread's generator on, so the place of this call
// among the other draws affects what the trace draws next.
void nxBucketRender::SetWavelengths(nxRenderState& state) {
  nxThreadShadingSlot& slot = state.ThreadSlot();
  // The map entry is written once per thread, slot and globals, not under the global lock for
  // every sample.
  thread_local const nxThreadShadingSlot* mappedSlot = nullptr;
  thread_local const nxPrivateGlobals* mappedIn = nullptr;
  nxPrivateGlobals& globals = nxGetPrivateGlobals();
  // A change of either the slot or the globals makes the cached entry stale, so both are compared
  // before the lock is skipped.
  if (mappedSlot != &slot || mappedIn != &globals) {
    std::lock_guard<std::mutex> guard(globals.threadMapLock);
    globals.threadMap[std::this_thread::get_id()] = &slot;
    mappedSlot = &slot;
    mappedIn = &globals;
  }
  const float u = static_cast<float>(static_cast<double>(state.context->rand->genrand()) *
                                     (1.0 / 4294967296.0));
  slot.wavelengths[0] = 616.0f + 113.0f * u;
  slot.wavelengths[1] = 503.0f + 113.0f * u;
  slot.wavelengths[2] = 390.0f + 113.0f * u;
}

// Lays a sample out as AddSample expects it: one triple per image of the target, then the surface
// opacity, then the atmosphere opacity. An image whose type matches no case stays zero, which is
// why the reused vector is cleared first.
void nxBucketRender::BuildElementVector(std::vector<float>& vector, const nxFCol& colour,
                                        const nxRenderRayElements& elements) const {
  const nxFImageList& list = *currentTarget_->images;
  const int n = static_cast<int>(list.NumImages());
  vector.assign(static_cast<size_t>(3 * (n + 2)), 0.0f);
  auto put = [&vector](int k, const nxFCol& c) {
    vector[static_cast<size_t>(3 * k)] = c.r;
    vector[static_cast<size_t>(3 * k + 1)] = c.g;
    vector[static_cast<size_t>(3 * k + 2)] = c.b;
  };
  for (int k = 0; k < n; ++k) {
    const int type = list.Type(static_cast<unsigned long>(k));
    if (type == lvRgb)
      put(k, colour);
    else if (type >= 1 && type <= nxRenderRayElements::kElements)
      put(k, elements.elements[type - 1]);
    else if (type == lvSampleRate)
      put(k, nxFCol(10.0f, 1.0f, 100.0f));
  }
  unsigned long first = 0;
  // The bins fill consecutive images from the first one of the bin type, overwriting what the loop
  // above put there. Stopping at n keeps them off the two opacity triples.
  if (list.FindType(static_cast<nxRenderElementType>(kFirstBinType), first))
    for (int j = 0; j < nxRenderRayElements::kBins && static_cast<int>(first) + j < n; ++j)
      put(static_cast<int>(first) + j, elements.bins[j]);
  put(n, elements.surfaceOpacity);
  put(n + 1, elements.atmosphereOpacity);
}

// Traces one camera ray through a sub-pixel and composites the result with AddSample. Returns 0
// when the position is left of or above the window and 1 otherwise, also when nothing could be
// traced. The draws are taken in a fixed order after seeding, so an added or moved draw changes
// the later ones.
int nxBucketRender::TraceSample(nxRenderState& state, int sx, int sy) {
  const int aa = AA();
  const nxView& bv = *bucketView_;
  if (sx < aa * bv.windowX0 || sy < aa * bv.windowY0) return 0;
  if (sx >= aa * bv.windowX1 || sy >= aa * bv.windowY1) return 1;
  if (!TargetHasImages() || !currentTarget_->view) return 1;
  const nxBucketRenderSettings& s = *settings_;
  const nxView& tv = *currentTarget_->view;
  const nxRenderWindow frame = currentTarget_->PassFrame();
  const nxFImageList& list = *currentTarget_->images;

  nxRenderRayElements elements;
  elements.Clear();

  // The same sub-pixel always gets the same jitter and the same draws while it is traced,
  // whichever worker renders it and whenever, and in whichever tile of the frame: the thread's
  // generator starts from its seed, counted from the frame's corner.
  nxSeedThreadDraws(state, nxSubPixelSeed(frame, margin_, aa, sx, sy));
  nxMersenneTwister& twister = *state.context->rand;
  const double u1 = static_cast<double>(twister.genrand()) * kUnit32;
  const double u2 = static_cast<double>(twister.genrand()) * kUnit32;

  double length = 1e16;
  float storedDepth = 0.0f;
  if (depthMap_ && depthMap_->HasPixels()) {
    storedDepth = depthMap_->Pixel(sx - depthMap_->OriginX(), sy - depthMap_->OriginY());
    // The stored depth is a reciprocal distance, so 0.25 gives a ray of length 4. Ending there
    // limits the trace to what lies in front of the surface already drawn.
    if (storedDepth > 1e-16f) length = 1.0 / storedDepth;
  }

  double time = 0.5;
  if (s.timePerSubPixel) {
    const double u3 = static_cast<double>(twister.genrand()) * kUnit32;
    const int i = samplePattern_ ? samplePattern_->PatternIndex(sx, sy) : 0;
    const int n = samplePattern_ ? samplePattern_->N() : 1;
    // Spreads the shutter time over the pattern: with n = 4, i = 2 and u3 = 0.5 the time is 0.625.
    // Without a pattern it is simply u3.
    time = (u3 + i) / n;
  }

  nxVector origin, end;
  tv.ViewRayFromScreenPos(origin, end, (sx + u1) / aa, (sy + u2) / aa, length, time);

  if (tv.projectionMode != kProjectionSpherical && bv.dofRadius > 1e-6 && s.tracedDof) {
    double a = 0.0, b = 0.0;
    const bool stratified = s.inPrePass || s.firstSamplingLevel == 3;
    if (stratified && samplePattern_) {
      // The pattern index is split into a column and a row of strata: with r = 4, index 6 is
      // column 2, row 1. Two numbers are drawn here as in the other branch, so the draws that
      // follow keep their places.
      const int i = samplePattern_->PatternIndex(sx, sy);
      const int r = samplePattern_->StrataCountX(), q = samplePattern_->StrataCountY();
      const double u = static_cast<double>(twister.genrand()) * kUnit32;
      const double v = static_cast<double>(twister.genrand()) * kUnit32;
      a = (samplePattern_->ColumnStratum(i % r) + u) / r;
      b = (samplePattern_->RowStratum(i / r) + v) / q;
    } else {
      a = static_cast<double>(twister.genrand()) * kUnit32;
      b = static_cast<double>(twister.genrand()) * kUnit32;
    }
    double radius = 0.0, angle = 0.0;
    ConcentricDisk(a, b, radius, angle);
    const nxVector offset(radius * bv.dofRadius * std::cos(angle),
                          radius * bv.dofRadius * std::sin(angle), 0.0);
    const double invFocus = nxGuardedReciprocal(tv.focusDistance);
    nxVector direction = (end - origin) * (1.0 / length);
    origin += offset;
    // Tilting the ray against the lens offset makes rays from different lens points meet at the
    // focus distance: an offset of 0.1 with focus 5 changes the direction by 0.02, which takes
    // back the 0.1 at length 5.
    direction -= offset * invFocus;
    end = origin + direction * length;
  }

  nxVector worldFrom = tv.WorldSpaceFromViewSpace(origin, time);
  nxVector worldTo = tv.WorldSpaceFromViewSpace(end, time);
  const nxVector eye = worldFrom;
  nxFCol colour;
  float depth = storedDepth;
  // A ray that the clip rejects still reaches AddSample, with cleared elements and the stored
  // depth.
  if (nxClipRayToNearFar(worldFrom, worldTo, eye, s.nearClip, s.farClip)) {
    unsigned long alphaSlot = 0;
    const bool hasAlpha = list.FindType(lvAlpha, alphaSlot);
    // When the rasterised pass shaded the camera atmosphere, it did so only in front of what it
    // drew: a ray that meets nothing drawn still shows the sky and the atmosphere along it.
    unsigned char atmosphereFlag = 1;
    if (s.rayTracedAfterRasterising && !s.cameraAtmosphereSuppression)
      atmosphereFlag = storedDepth > 1e-16f ? 0 : 1;
    // Without atmosphere on the background, the flag survives only where the alpha already stored
    // has a component of at least 1e-6 in size.
    if (!s.atmosphereOnBackground && atmosphereFlag && hasAlpha) {
      const float* t = nxTripleAt(sampleBuffer_, sx, sy, static_cast<int>(alphaSlot));
      atmosphereFlag = std::max({std::fabs(t[0]), std::fabs(t[1]), std::fabs(t[2])}) >= 1e-6f;
    }
    nxRenderTri* tri = nullptr;
    if (s.triangleIdMode && hasAlpha && renderTriStore_) {
      const float* t = nxTripleAt(sampleBuffer_, sx, sy, static_cast<int>(alphaSlot));
      // In this mode the alpha triple holds a triangle number in base 256, lowest digit first:
      // (3/256, 2/256, 0) gives 3 + 512 = 515. Zero means no triangle.
      const int id = static_cast<int>(std::floor(256.0f * t[0])) +
                     256 * static_cast<int>(std::floor(256.0f * t[1])) +
                     65536 * static_cast<int>(std::floor(256.0f * t[2]));
      if (id != 0) tri = nxStoredRenderTri(*renderTriStore_, id);
    }

    SetWavelengths(state);
    // Both counters are restored after the trace, so an early exit added in between has to restore
    // them too.
    state.LightDepth -= 1;
    state.RayRecursionDepth -= 1;
    state.geomGroup = nullptr;
    state.currentMaterial = nullptr;
    nxIntersection hit;
    const nxRenderTerminatorFix noFix;
    colour =
        state.TraceRay(2, worldFrom, worldTo, noFix, 0, 1, 1, s.rayTracedAfterRasterising ? 0 : 1,
                       hit, 0, atmosphereFlag, nullptr, &elements, tri);
    state.LightDepth += 1;
    state.RayRecursionDepth += 1;
    depth = tv.DepthValueFromViewSpace(tv.ViewSpaceFromWorldSpace(hit.pos));
    if (nxColourConvert::gProjectSettings.spectral)
      colour = nxSpectralToRgb(colour, state.ThreadSlot().wavelengths);
  }

  BuildElementVector(sampleScratch_, colour, elements);
  unsigned long rateSlot = 0;
  // With a sample-rate image in the list the sample is forced in, so that rays which met nothing
  // are counted as well.
  AddSample(sx, sy, sampleScratch_.data(), depth, list.FindType(lvSampleRate, rateSlot));
  return 1;
}

// Lays a sample over what the sub-pixel already holds and keeps a copy in the record buffer. The
// vector must have the layout of BuildElementVector for the same number of images n, since the
// opacities are found at triples n and n + 1.
void nxBucketRender::AddSample(int sx, int sy, const float* vector, double depth, bool force) {
  const int aa = AA();
  if (!bucketView_ || !TargetHasImages()) return;
  const nxView& bv = *bucketView_;
  if (sx < aa * bv.windowX0 || sy < aa * bv.windowY0 || sx >= aa * bv.windowX1 ||
      sy >= aa * bv.windowY1)
    return;
  if (!sampleBuffer_.HasPixels() || !sampleRecordBuffer_.HasPixels()) return;
  const int n = sampleBuffer_.Channels() / 3;
  // A record takes n image triples, two opacity triples and one more triple whose space holds the
  // depth.
  if (n < 1 || sampleRecordBuffer_.Channels() / 3 < n + 3) return;
  const float* e = vector + 3 * n;
  const float* h = vector + 3 * (n + 1);
  // Unless forced, a sample with both opacities zero is dropped whole, even if it carries colour,
  // and the earlier record stays.
  if (!force && e[0] == 0.0f && e[1] == 0.0f && e[2] == 0.0f && h[0] == 0.0f && h[1] == 0.0f &&
      h[2] == 0.0f)
    return;

  float* record = nxTripleAt(sampleRecordBuffer_, sx, sy, 0);
  std::copy(vector, vector + 3 * (n + 2), record);
  // The depth is a double stored across two floats, so it is copied as bytes and has to be read
  // back the same way.
  std::memcpy(record + 3 * (n + 2), &depth, sizeof depth);

  const nxFImageList& list = *currentTarget_->images;
  float* stored = nxTripleAt(sampleBuffer_, sx, sy, 0);
  for (int k = 0; k < n; ++k) {
    const bool first = k < static_cast<int>(list.NumImages()) &&
                       FirstOpacityOnly(list.Type(static_cast<unsigned long>(k)));
    for (int c = 0; c < 3; ++c) {
      // The new sample lies in front and its colour is added without a further multiplication by
      // opacity. With e = 0.5 and h = 0.2, t is 0.4, so a stored 1 under a new 0.3 becomes 0.7; a
      // first-opacity type uses t = 0.5.
      const float t = first ? 1.0f - e[c] : (1.0f - e[c]) * (1.0f - h[c]);
      stored[3 * k + c] = t * stored[3 * k + c] + vector[3 * k + c];
    }
  }
  if (depthMap_ && depthMap_->HasPixels()) {
    float& value = depthMap_->Pixel(sx - depthMap_->OriginX(), sy - depthMap_->OriginY());
    // Depth follows the mean surface opacity alone: at 0.5, a stored 0.2 and a new 0.6 give 0.4.
    // Atmosphere without a surface leaves it unchanged.
    const float f = (e[0] + e[1] + e[2]) / 3.0f;
    value = static_cast<float>((1.0f - f) * value + f * depth);
  }
  const int px = sx / aa, py = sy / aa;
  MarkDirty(px - margin_, py - margin_, px + margin_, py + margin_);
}

// Traces one pre-pass ray at a jittered point of the current block, whose size is in pixels. It
// blends the result straight into the first image, bypassing AddSample, so the depth map and the
// sample records stay as they were. Returns 0 only when no position is pending.
int nxBucketRender::TraceCurrentPixel(nxRenderState& state, double blockWidth, double blockHeight) {
  if (pendingX_ < 0.0 || pendingY_ < 0.0) {
    nxError(kNxBucketPendingZero);
    return 0;
  }
  if (!currentTarget_ || !currentTarget_->view || !bucketView_) return 1;
  const nxBucketRenderSettings& s = *settings_;
  const nxView& tv = *currentTarget_->view;
  const nxRenderWindow frame = currentTarget_->PassFrame();
  const int aa = AA();
  const int m = margin_;
  const float* table = s.jitterTable;
  auto jitter = [table](int64_t i) {
    if (!table) return 0.5f;
    // The second modulo brings negative indices into the table: -1 becomes 16383.
    const int64_t k = ((i % 16384) + 16384) % 16384;
    return table[k];
  };
  // A block's jitter and its lights' draws (which rays it traces, in which directions) start
  // from seeds of the block's pixel, as a sub-pixel's do in the final pass: the caches it fills
  // are the same whichever worker traces it, and whatever that worker traced before.
  const int blockX = static_cast<int>(std::floor(prePassOriginX_));
  const int blockY = static_cast<int>(std::floor(prePassOriginY_));
  nxSeedThreadDraws(state, nxPrePassPixelSeed(frame, m, blockX, blockY));
  // A shadow held from the block the worker traced before is history too.
  if (nxLightState* lights = state.context->lightStates.get())
    for (int j = 0; j < state.context->numLights; ++j) lights[j].heldValid = false;
  nxMersenneTwister& rand = *state.context->rand;
  const double u1 = static_cast<double>(rand.genrand()) * kUnit32;
  const double u2 = static_cast<double>(rand.genrand()) * kUnit32;
  // Half table, half draw: a table value of 0.5 and u1 = 0.25 give 0.375, which is 3 pixels into a
  // block 8 wide. Table indices count from the frame's corner, so they do not depend on the
  // bucket.
  const double jx = 0.5 * jitter(m + blockY - frame.y0) + 0.5 * u1;
  const double jy = 0.5 * jitter(m + blockX - frame.x0) + 0.5 * u2;
  const double x = prePassOriginX_ + jx * blockWidth;
  const double y = prePassOriginY_ + jy * blockHeight;
  const int fx = static_cast<int>(std::floor(x)), fy = static_cast<int>(std::floor(y));

  double length = 1e16;
  if (depthMap_ && depthMap_->HasPixels()) {
    const int dx = fx * aa - depthMap_->OriginX(), dy = fy * aa - depthMap_->OriginY();
    // The jittered point can fall outside the depth map; the ray then keeps its full length.
    if (dx >= 0 && dy >= 0 && dx < depthMap_->Width() && dy < depthMap_->Height()) {
      const float v = depthMap_->Pixel(dx, dy);
      if (v > 1e-16f) length = 1.0 / v;
    }
  }
  nxVector origin, end;
  tv.ViewRayFromScreenPos(origin, end, x, y, length, 0.5);
  nxVector from = tv.WorldSpaceFromViewSpace(origin, 0.5);
  nxVector to = tv.WorldSpaceFromViewSpace(end, 0.5);
  const nxVector eye = from;
  // Leaves before the depth counters are lowered, so there is nothing to restore.
  if (!nxClipRayToNearFar(from, to, eye, s.nearClip, s.farClip)) return 1;

  SetWavelengths(state);
  state.LightDepth -= 1;
  state.RayRecursionDepth -= 1;
  nxIntersection hit;
  const nxRenderTerminatorFix noFix;
  nxFCol colour, transmittance;
  {
    // What the block's rays meet of the displaced surfaces is kept in the caches it fills, so it
    // must not follow the rays the worker traced before (which bucket cut, which worker).
    const nxFreshSubdivisionScope fresh(state);
    colour = state.TraceColor(from, to, noFix, 0, 1, 1, 1, hit, 0, 1, nullptr, nullptr);
    transmittance = hit.transmittance;
  }
  state.LightDepth += 1;
  state.RayRecursionDepth += 1;
  // Colour and transmittance are both applied per RGB channel below, so both are converted, with
  // the wavelengths set before the trace.
  if (nxColourConvert::gProjectSettings.spectral) {
    colour = nxSpectralToRgb(colour, state.ThreadSlot().wavelengths);
    transmittance = nxSpectralToRgb(transmittance, state.ThreadSlot().wavelengths);
  }

  if (sampleBuffer_.HasPixels()) {
    for (int cy = 0; cy < aa; ++cy)
      for (int cx = 0; cx < aa; ++cx) {
        // Only the pixel under the jittered point is filled, not the whole block: at aa = 2, fx =
        // 3 covers sub-pixels 6 and 7 across. Those outside the buffer are skipped.
        const int sx = fx * aa + cx, sy = fy * aa + cy;
        const int ix = sx - sampleBuffer_.OriginX(), iy = sy - sampleBuffer_.OriginY();
        if (ix < 0 || iy < 0 || ix >= sampleBuffer_.Width() || iy >= sampleBuffer_.Height())
          continue;
        float* t = nxTripleAt(sampleBuffer_, sx, sy, 0);
        for (int c = 0; c < 3; ++c) t[c] = transmittance[c] * t[c] + colour[c];
      }
  }
  MarkDirty(fx - m, fy - m, fx + m, fy + m);
  return 1;
}
