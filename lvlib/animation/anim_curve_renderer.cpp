// The animation curve renderer.
#include "lvlib/animation/anim_curve_renderer.h"

#include <algorithm>
#include <climits>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Frames between the ends, at least 1; in 64 bits, as keys may sit at both ends of int's range,
// and at most what the int count holds.
long long SegmentSteps(int f0, int f1) {
  return std::clamp(static_cast<long long>(f1) - f0, 1LL, static_cast<long long>(INT_MAX) - 1);
}

// The first key of the curve, or null when there is nothing to draw or measure.
nxAnimKey* FirstKeyOf(nxBase* node, int paramIndex, int component, const nxAnimate*& anim) {
  // Unsigned, so negative components are rejected too.
  if (!node || static_cast<unsigned>(component) > 2u) return nullptr;
  anim = node->ParamAnim(paramIndex);
  return anim ? anim->FirstKey(component) : nullptr;
}

// Calls sample(t, v) for each whole frame from key's to its next key's, both ends included; a
// segment within one frame still gets two samples.
template <class Sample>
void SampleSegment(const nxAnimate& anim, int component, nxAnimKey* key, const Sample& sample) {
  nxAnimKey* hint = key->Prev() ? key->Prev() : key;
  const int f0 = key->FrameInt();
  const int f1 = key->Next()->FrameInt();
  const int count = apAnimCurveRenderer::SegmentSampleCount(f0, f1);
  for (int i = 0; i < count; ++i) {
    const double t = apAnimCurveRenderer::SegmentSampleFrame(f0, f1, i);
    sample(t, anim.GetValue(t, component, nullptr, nullptr, hint));
  }
}

}  // namespace

int apAnimCurveRenderer::SegmentSampleCount(int f0, int f1) {
  return static_cast<int>(SegmentSteps(f0, f1) + 1);
}

double apAnimCurveRenderer::SegmentSampleFrame(int f0, int f1, int i) {
  const double u = static_cast<double>(i) / static_cast<double>(SegmentSteps(f0, f1));
  return (1 - u) * f0 + u * f1;
}

void apAnimCurveRenderer::DrawCurve(nxBase* node, int paramIndex, int component,
                                    apAnimCurveEditorOGLCanvas* canvas) {
  const nxAnimate* anim = nullptr;
  nxAnimKey* first = FirstKeyOf(node, paramIndex, component, anim);
  if (!first || !canvas) return;
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushAttrib(Orvane::kOVGLPointBit);
  gl.pointSize(3.0f);
  for (nxAnimKey* key = first; key; key = key->Next()) {
    gl.begin(Orvane::kOVGLPoints);
    canvas->MapVertex(key->Frame(), key->Value());
    gl.end();
    if (!key->Next()) continue;
    gl.begin(Orvane::kOVGLLineStrip);
    SampleSegment(*anim, component, key, [canvas](double t, double v) { canvas->MapVertex(t, v); });
    gl.end();
  }
  gl.popAttrib();
}

void apAnimCurveRenderer::GetCurveExtents(nxBase* node, int paramIndex, int component,
                                          double& firstFrame, double& lastFrame, double& minValue,
                                          double& maxValue) {
  const nxAnimate* anim = nullptr;
  nxAnimKey* key = FirstKeyOf(node, paramIndex, component, anim);
  if (!key) return;
  firstFrame = key->Frame();
  minValue = maxValue = key->Value();
  for (; key; key = key->Next()) {
    if (key->Next())
      SampleSegment(*anim, component, key, [&](double, double v) {
        minValue = std::min(minValue, v);
        maxValue = std::max(maxValue, v);
      });
    lastFrame = key->Frame();
    if (!key->Next()) break;
    minValue = std::min(minValue, key->Next()->Value());
    maxValue = std::max(maxValue, key->Next()->Value());
  }
}
