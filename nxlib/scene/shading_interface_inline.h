// The inline accessors of nxShadingInterface, defined once nxRenderState is complete.
#pragma once

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface.h"

// Passes the accessors through to the render state set by LinkToRenderState: most of them name one
// of its fields, while the thread slot, render context, generator and target are reached through
// its context. The state pointer is not checked, so an interface must be linked before its first
// use. RandFloat and RandDouble both draw through RandInt and so advance the same generator by one
// output a call. The two scoped backups work through the public reference accessors, which is what
// lets them write the vectors back.
class nxView;

inline nxVector& nxShadingInterface::P() { return state_->P; }
inline nxVector& nxShadingInterface::Pg() { return state_->Pg; }
inline nxVector& nxShadingInterface::Ph() { return state_->Ph; }
inline nxVector& nxShadingInterface::Pt() { return state_->Pt; }
inline nxVector& nxShadingInterface::Ptg() { return state_->Ptg; }
inline nxVector& nxShadingInterface::N() { return state_->N; }
inline nxVector& nxShadingInterface::Ng() { return state_->Ng; }
inline nxVector& nxShadingInterface::Ni() { return state_->Ni; }
inline nxVector& nxShadingInterface::Nt() { return state_->Nt; }
inline nxVector& nxShadingInterface::Eye() { return state_->Eye; }
inline nxVector& nxShadingInterface::RootEye() { return state_->RootEye; }
inline double& nxShadingInterface::SmoothSize() { return state_->SmoothSize; }
inline double nxShadingInterface::SmoothSize() const { return state_->SmoothSize; }
// Narrows to single precision; a frame such as 12.25 comes through exactly.
inline float nxShadingInterface::Frame() const { return static_cast<float>(state_->frame); }
inline int nxShadingInterface::LightDepth() const { return state_->LightDepth; }
inline int nxShadingInterface::RayRecursionDepth() const { return state_->RayRecursionDepth; }
inline int nxShadingInterface::Thread() const { return state_->context->threadSlot; }
inline int nxShadingInterface::RenderContext() const { return state_->context->renderContext; }
inline nxMersenneTwister* nxShadingInterface::Rand() { return state_->context->rand.get(); }
// A render target begins with its main view.
inline nxView* nxShadingInterface::PMainView() const {
  // The cast is unchecked and holds only while the main view lies at the very start of the target.
  // A null target gives a null view.
  return reinterpret_cast<nxView*>(state_->context->target);
}

inline nxFCol& nxShadingInterface::Cutil() { return state_->Cutil; }
inline nxFCol& nxShadingInterface::Cemit_surf() { return state_->Cemit_surf; }
inline nxFCol& nxShadingInterface::Oo_surf() { return state_->Oo_surf; }
inline nxFCol& nxShadingInterface::Ao_surf() { return state_->Ao_surf; }
// The reference names the object that bsdf points to at the time of the call; a kept reference
// does not follow a later change of that pointer.
inline nxBsdf& nxShadingInterface::Bsdf() { return *state_->bsdf; }
inline double& nxShadingInterface::DEV_CloudFeatureScalar() {
  return state_->DEV_CloudFeatureScalar;
}
inline double& nxShadingInterface::DEV_FractalTailBoost() { return state_->DEV_FractalTailBoost; }
inline double& nxShadingInterface::DEV_FractalUpperThreshold() {
  return state_->DEV_FractalUpperThreshold;
}
inline double& nxShadingInterface::DEV_FractalLowerThreshold() {
  return state_->DEV_FractalLowerThreshold;
}
inline double& nxShadingInterface::DEV_FractalMultiplier() { return state_->DEV_FractalMultiplier; }

// Any non-zero flag byte counts as a request.
inline bool nxShadingInterface::doCd() const { return state_->doCd != 0; }
inline bool nxShadingInterface::doCe() const { return state_->doCe != 0; }
inline bool nxShadingInterface::doCs() const { return state_->doCs != 0; }
inline bool nxShadingInterface::doCo() const { return state_->doCo != 0; }
inline bool nxShadingInterface::doOo() const { return state_->doOo != 0; }
inline bool nxShadingInterface::doAo() const { return state_->doAo != 0; }

inline uint32_t nxShadingInterface::RandInt() {
  return static_cast<uint32_t>(state_->context->rand->genrand());
}
inline float nxShadingInterface::RandFloat() {
  // The conversion already rounds: 4294967295 becomes 4294967296.0f, and the product is 1.0f. An
  // index made by scaling this value needs a limit at the top.
  return static_cast<float>(RandInt()) * 2.3283064e-10f;
}
inline double nxShadingInterface::RandDouble() {
  return static_cast<double>(RandInt()) / 4294967295.0;
}

// Ph is not among the copies, so a shader call that moves it is not undone here. The interface is
// held by reference and must outlive the backup.
inline nxShadingInterface::ScopedBackup_P::ScopedBackup_P(nxShadingInterface& si)
    : si_(si), p_(si.P()), pg_(si.Pg()), pt_(si.Pt()), ptg_(si.Ptg()) {}
inline void nxShadingInterface::ScopedBackup_P::Restore() {
  // Writes to the state the interface is linked to now, not the one it had at construction. The
  // copies are kept, so Restore can run again.
  si_.P() = p_;
  si_.Pg() = pg_;
  si_.Pt() = pt_;
  si_.Ptg() = ptg_;
}

inline nxShadingInterface::ScopedBackup_N::ScopedBackup_N(nxShadingInterface& si)
    : si_(si), n_(si.N()), ng_(si.Ng()), nt_(si.Nt()), ni_(si.Ni()) {}
inline void nxShadingInterface::ScopedBackup_N::Restore() {
  si_.N() = n_;
  si_.Ng() = ng_;
  si_.Nt() = nt_;
  si_.Ni() = ni_;
}
