// nxAtmosList and nxAtomicIntegrator: atmosphere samples along a ray, sorted and composited.
#include "nxlib/raytrace/atmos_list.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "nxlib/foundation/intersection.h"
#include "nxlib/image/image_list.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

// Collects atmosphere samples along a ray and composites them front to back into the render state.
// nxAtmosList::Shade clips the ray and picks the integrator for the thread and recursion depth, so
// rays that differ in either do not share samples. The integrator lets the enabled shaders
// generate samples, orders them by distance, shades them until little light passes, and lays the
// sums over what the state held. Each integrator keeps one data pointer per shader under the
// shader's index in the list, so a removal has to change both alike.
float MaxOf(const nxFCol& c) { return std::max(c.r, std::max(c.g, c.b)); }
float MinOf(const nxFCol& c) { return std::min(c.r, std::min(c.g, c.b)); }
nxFCol OneMinus(const nxFCol& c) { return nxFCol(1.0f - c.r, 1.0f - c.g, 1.0f - c.b); }

}  // namespace

// --- nxAtomicIntegrator

nxAtomicIntegrator::nxAtomicIntegrator(nxAtmosList& list) : list_(&list) {}

// Each pointer is released by the shader that made it, so the list must still be alive here. The
// smaller count keeps the index inside both arrays.
nxAtomicIntegrator::~nxAtomicIntegrator() {
  const int count = std::min(shaderDataCount_, list_->NumShaders());
  for (int i = count - 1; i >= 0; --i) {
    nxAtmosShader* shader = list_->Shader(i);
    if (shader && shaderData_[i]) shader->FreeIntegrationData(*this, shaderData_[i]);
  }
}

// When the count changes, no pointer is carried over: the new array is zeroed by the trailing
// parentheses, and each shader next receives null in GenerateSamples.
void nxAtomicIntegrator::ResizeShaderData() {
  const int wanted = list_->NumShaders();
  if (shaderDataCount_ == wanted) return;
  for (int i = 0; i < shaderDataCount_ && i < wanted; ++i) {
    nxAtmosShader* shader = list_->Shader(i);
    if (shader && shaderData_[i]) shader->FreeIntegrationData(*this, shaderData_[i]);
  }
  shaderData_.reset(new void*[static_cast<size_t>(wanted)]());
  shaderDataCount_ = wanted;
}

// False means the limit is reached and there is no place for another sample; the warning comes
// once per integrator. Below the limit it grows without looking for free places, so it is meant
// for a full array.
bool nxAtomicIntegrator::MakeRoom() {
  if (sampleCount_ >= kMaxSamples) {
    if (warnOverflow_) {
      nxOutWarning("Volumetric Integrator exceeded the max number of samples!");
      warnOverflow_ = false;
    }
    return false;
  }
  GrowSamples();
  return true;
}

void nxAtomicIntegrator::GrowSamples() {
  // Starts at kFirstSamples and doubles up to kMaxSamples, which keeps the copying small per
  // sample added.
  const int32_t grown = std::min(kMaxSamples, std::max(kFirstSamples, 2 * sampleCapacity_));
  std::unique_ptr<nxAtmosSample[]> samples(new nxAtmosSample[static_cast<size_t>(grown)]);
  // Every place moves as it stands, also what earlier rays left in places past this ray's
  // samples: a place holds what it would have held in arrays of the full size.
  std::copy_n(samples_.get(), sampleCapacity_, samples.get());
  // The old array is freed here, so a sample's address does not survive growth.
  samples_ = std::move(samples);
  // The keys are written afresh by every Shade.
  sortKeys_.reset(new nxTaggedSortElmt[static_cast<size_t>(grown)]);
  sampleCapacity_ = grown;
}

void nxAtomicIntegrator::Shade(nxRenderState& state) {
  const bool sortNeeded = state.doCo || state.doAo;
  const bool cameraRay = state.LightDepth == 1;
  // Screen motion of clouds only for camera rays of a final pass whose target wants it.
  const nxRenderTarget* target = state.context->target;
  unsigned long motionIndex = 0;
  const bool cloudMotion = state.doCo && cameraRay && state.context->render &&
                           !state.Setup().inPrePass && target && target->images && target->view &&
                           target->images->FindType(lvCloud2dMotion, motionIndex);

  ResizeShaderData();
  for (int i = list_->NumShaders() - 1; i >= 0; --i) {
    nxAtmosShader* shader = list_->Shader(i);
    if (!shader || !shader->IsEnabled()) continue;
    const nxSceneGroupAffector& affector = list_->Affector(i);
    currentMode_ = affector.visibilityMode;
    currentReflections_ = affector.visibleInReflections;
    currentShadows_ = affector.castsShadows;
    // With visibilityMode 0 and castsShadows set, a shader is skipped on camera rays but still
    // sampled on the others.
    const bool generate = cameraRay ? currentMode_ != 0 : (currentReflections_ || currentShadows_);
    // The shader gets back the pointer it returned last time, and its new return value replaces
    // it.
    if (generate) shaderData_[i] = shader->GenerateSamples(state, *this, shaderData_[i]);
  }
  if (sampleCount_ == 0) return;

  nxVector dir = state.P - state.Eye;
  const double length = dir.Length();
  // A ray of almost no length is scaled by a fixed factor instead of dividing by zero; with zero
  // length all keys become 0.
  dir = dir * (length > 1e-12 ? 1.0 / length : 1e12);
  // A shader adds its samples along the ray, so the keys are often in order already. Keys
  // that rise strictly leave the sort nothing to move; equal keys go to the sort, which is not
  // stable and decides their order.
  bool rising = true;
  for (int i = 0; i < sampleCount_; ++i) {
    // Signed distance along the ray, negative for a sample behind the eye.
    const double key = (samples_[i].position - state.Eye).Dot(dir);
    // Written as a negated less-than so that a NaN key also counts as not rising.
    if (i > 0 && !(sortKeys_[i - 1].key < key)) rising = false;
    sortKeys_[i] = nxTaggedSortElmt{i, key};
  }
  if (sortNeeded && !rising) nxFastQSort<nxTaggedSortElmt>().Sort(sortKeys_.get(), sampleCount_);

  float epsilon = 0.001f;
  if (state.doCo) {
    const nxFCol surface =
        (state.indirectDiffRefl + state.indirectDiffTrans + state.indirectSpecRefl +
         state.indirectSpecTrans + state.Cemit_surf + state.directDiff + state.directSpec) *
        OneMinus(state.Oo_atmo);
    const nxFCol gathered = surface + state.Cdirect_atmo + state.Cindirect_atmo +
                            state.Cdirect_cloud + state.Cindirect_cloud;
    const float brightness = 0.2125f * gathered.r + 0.7152f * gathered.g + 0.0724f * gathered.b;
    // A bright background still shows through thin remaining transmittance, so the cut-off shrinks
    // in proportion: brightness 50 gives 0.001 * 10 / 50 = 0.0002.
    if (brightness > 10.0f) epsilon = 0.001f * 10.0f / brightness;
  }

  // T is the light still passing per channel; Q is its single-number counterpart for cloud
  // position, motion and depth, reduced by each sample's largest opacity channel.
  nxFCol T(1.0f, 1.0f, 1.0f);
  float Q = 1.0f;
  nxFCol atmoDirect, atmoIndirect, atmoAlpha, cloudDirect, cloudIndirect, cloudAlpha;
  nxVector cloudPos, cloudMotionDepth;
  for (int k = 0; k < sampleCount_ && MaxOf(T) > epsilon; ++k) {
    if (sortNeeded && warnUnsorted_ && k > 0 && sortKeys_[k - 1].key > sortKeys_[k].key) {
      nxOutWarning("Volumetric Integrator samples are not sorted correctly!");
      warnUnsorted_ = false;
    }
    const double distance = sortKeys_[k].key;
    nxAtmosSample& s = samples_[sortKeys_[k].tag];
    // Places are reused between rays, so the results of an earlier ray are cleared before the
    // shader writes its own.
    s.direct = s.indirect = s.opacity = s.alpha = nxFCol();
    s.kind = 0;
    s.transmittance = T;
    // A holdout adds no colour or alpha of its own, yet its opacity still reduces T and Q and so
    // hides what lies behind it.
    const bool holdout = cameraRay && s.holdout;
    const unsigned char doCo = state.doCo;
    if (holdout) state.doCo = 0;
    s.shader->ShadeSample(state, s);
    // Put back at once, because the cloud motion test below and the next sample read it.
    state.doCo = doCo;

    const float W = MaxOf(s.opacity);
    if (!holdout) {
      if (s.kind == 1) {
        // Position, depth and motion are kept for the clouds only.
        const nxVector p(static_cast<float>(s.position.x) * W, static_cast<float>(s.position.y) * W,
                         static_cast<float>(s.position.z) * W);
        // Depth is summed as a reciprocal weighted by W: W 0.5 at distance 4 gives 0.125.
        // Distances near zero use 1e12 with the sign kept.
        const double z =
            std::fabs(distance) <= 1e-12 ? (distance < 0 ? -1e12 : 1e12) * W : W / distance;
        nxVector m;
        if (cloudMotion && state.doCo) {
          nxVector viewSpace, open, close;
          target->view->WPos2SPos_T0(&s.position, &viewSpace, &open, 1);
          target->view->WPos2SPos_T1(&s.position, &viewSpace, &close, 1);
          m = nxVector(close.x - open.x, close.y - open.y, 0.0) * W;
        }
        cloudDirect += s.direct * T;
        cloudIndirect += s.indirect * T;
        cloudAlpha += s.alpha * T;
        // p already contains W, so Q supplies only the dimming by nearer samples: behind one of
        // opacity 0.5, a sample with W 0.5 weighs 0.25.
        cloudPos = cloudPos + p * Q;
        cloudMotionDepth.x += m.x * Q;
        cloudMotionDepth.y += m.y * Q;
        cloudMotionDepth.z += z * Q;
      } else {
        atmoDirect += s.direct * T;
        atmoIndirect += s.indirect * T;
        atmoAlpha += s.alpha * T;
      }
    }
    // Comes after the sums, so a sample dims those behind it but not itself.
    T = T * OneMinus(s.opacity);
    Q *= 1.0f - W;
  }

  // What the state already held counts as lying behind these samples, so it is dimmed by the final
  // T before the new sums are added.
  state.Cdirect_atmo = state.Cdirect_atmo * T + atmoDirect;
  state.Cindirect_atmo = state.Cindirect_atmo * T + atmoIndirect;
  state.Ao_atmo = state.Ao_atmo * T + atmoAlpha;
  state.Cdirect_cloud = state.Cdirect_cloud * T + cloudDirect;
  state.Cindirect_cloud = state.Cindirect_cloud * T + cloudIndirect;
  state.Ao_cloud = state.Ao_cloud * T + cloudAlpha;
  // Position and depth need one factor for all three components, so the least transparent channel
  // is used.
  const float minT = MinOf(T);
  state.Pos_cloud = state.Pos_cloud * minT + nxFCol(static_cast<float>(cloudPos.x),
                                                    static_cast<float>(cloudPos.y),
                                                    static_cast<float>(cloudPos.z));
  state.MotionDepth_cloud =
      state.MotionDepth_cloud * minT + nxFCol(static_cast<float>(cloudMotionDepth.x),
                                              static_cast<float>(cloudMotionDepth.y),
                                              static_cast<float>(cloudMotionDepth.z));
  // Opacities combine through their transmittances: old opacity 0.4 with T 0.5 gives 1 - 0.5 * 0.6
  // = 0.7.
  state.Oo_atmo = OneMinus(T * OneMinus(state.Oo_atmo));
  // The next ray starts filling from the first place; the arrays keep their size.
  sampleCount_ = 0;
}

// --- nxAtmosList

nxAtmosList::nxAtmosList()
    : threadCount_(nxMaxThreads()), integratorSlots_(threadCount_ * kDepths) {
  integrators_.reset(
      new std::unique_ptr<nxAtomicIntegrator>[static_cast<size_t>(integratorSlots_)]);
}

nxAtmosList::~nxAtmosList() {
  for (size_t i = shaders_.size(); i-- > 0;)
    if (shaders_[i]) shaders_[i]->ForgetDependant(this);
  // The integrators' destructors read the shader list through list_, so they must run before the
  // members of this object go.
  integrators_.reset();
}

// The list does not own the shader. Registering brings the notice that removes it before it is
// destroyed. Both vectors grow together, since one index serves both.
bool nxAtmosList::Add(nxAtmosShader* shader, const nxSceneGroupAffector& affector) {
  if (!shader) return false;
  shaders_.push_back(shader);
  affectors_.push_back(affector);
  shader->RegisterDependant(this);
  return true;
}

// Walks the input links and adds only the atmosphere shaders. A chain without any still gives
// true; a null start gives false.
bool nxAtmosList::AddShaderChain(nxShader* shader, const nxSceneGroupAffector& affector) {
  if (!shader) return false;
  for (nxShader* s = shader; s; s = s->InputShader()) {
    if (s->IsAtmosShader() && !Add(static_cast<nxAtmosShader*>(s), affector)) return false;
  }
  return true;
}

void nxAtmosList::CallOnAddToRender(nxRenderingInterface& ri) {
  // The base's OnAddToRender does nothing, so every listed shader may be called.
  for (nxAtmosShader* shader : shaders_)
    if (shader) shader->OnAddToRender(ri);
}

// Returns true also when clipping leaves nothing of the ray, and false when no integrator slot
// exists for the depth or thread. Eye and P are put back on each of these returns, so the clipped
// ray stays local to the call.
bool nxAtmosList::Shade(nxShadingInterface& si) {
  nxRenderState& state = *si.RenderState();
  const nxVector eye = state.Eye;
  const nxVector p = state.P;
  auto restore = [&state, &eye, &p]() {
    state.Eye = eye;
    state.P = p;
  };
  if (state.LightDepth == 0 || state.LightDepth == 1) {
    const nxRenderStateSetup& setup = state.Setup();
    if (!nxClipRayToNearFar(state.Eye, state.P, state.RootEye, setup.nearClip, setup.farClip)) {
      restore();
      return true;
    }
  }
  const int depth = state.RayRecursionDepth;
  const int thread = state.context->threadSlot;
  if (depth > kDepths - 1 || depth < 0 || thread >= threadCount_) {
    restore();
    return false;
  }
  std::unique_ptr<nxAtomicIntegrator>& integrator = integrators_[depth + kDepths * thread];
  // Made on first use without a lock, which holds only while no two running threads share a
  // threadSlot.
  if (!integrator) integrator = std::make_unique<nxAtomicIntegrator>(*this);
  integrator->Shade(state);
  restore();
  return true;
}

// Removes a shader by moving the last one into its place, so A B C D without B becomes A D C. It
// changes the integrators of all threads without a lock, so no ray may be shading meanwhile.
void nxAtmosList::OnDestructionNotifierPreDestroy(const nxDestructionNotifier* notifier) {
  const auto found = std::find_if(shaders_.begin(), shaders_.end(), [notifier](nxAtmosShader* s) {
    return static_cast<const nxDestructionNotifier*>(s) == notifier;
  });
  if (found == shaders_.end()) return;
  const size_t index = static_cast<size_t>(found - shaders_.begin());
  nxAtmosShader* shader = *found;
  const size_t last = shaders_.size() - 1;
  for (int i = 0; i < integratorSlots_; ++i) {
    nxAtomicIntegrator* integrator = integrators_[i].get();
    if (!integrator || !integrator->shaderData_ ||
        static_cast<size_t>(integrator->shaderDataCount_) <= index)
      continue;
    void*& slot = integrator->shaderData_[index];
    // The data goes back while the shader can still take the call, before its entry leaves the
    // list.
    if (slot) shader->FreeIntegrationData(*integrator, slot);
    slot = nullptr;
    // Mirrors the move made in the list below. An array too short to hold the last shader's
    // pointer keeps null here, and the moved shader starts afresh.
    if (static_cast<size_t>(integrator->shaderDataCount_) > last) {
      slot = integrator->shaderData_[last];
      integrator->shaderData_[last] = nullptr;
      integrator->shaderDataCount_ = static_cast<int32_t>(last);
    }
  }
  shader->ForgetDependant(this);
  shaders_[index] = shaders_[last];
  affectors_[index] = affectors_[last];
  shaders_.pop_back();
  affectors_.pop_back();
}
