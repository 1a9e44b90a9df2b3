// nxShadingInterface's services and shading shortcuts, and nxShadingState.
#include "nxlib/scene/shading_interface.h"

// This and the services below keep no logic of their own: the object behind state_ answers them,
// so state_ must be set before any is called.
double nxShadingInterface::MicropolySpotSize(const nxVector& position) const {
  return state_->MicropolySpotSize(position);
}
double nxShadingInterface::PixelSize(const nxVector& position) const {
  return state_->PixelSize(position);
}
nxFCol nxShadingInterface::DirectIsotropicIllumination() {
  return state_->DirectIsotropicIllumination();
}
nxFCol nxShadingInterface::DirectIsotropicIlluminationWithoutShadows() {
  return state_->DirectIsotropicIlluminationWithoutShadows();
}
bool nxShadingInterface::IsPausingOrAborting() const { return state_->IsPausingOrAborting(); }

namespace {

// Builds a separate BSDF for the blending calls, which need a complete second operand; the Set
// calls write into the current one in place.
nxBsdf Lambert(const nxFCol& diffuse, const nxFCol& emission) {
  nxBsdf bsdf(emission);
  bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, diffuse);
  return bsdf;
}

}  // namespace

void nxShadingInterface::SetShadingToConstant(const nxFCol& c) {
  // Drops lobes left by earlier shading, so that emission alone remains.
  Bsdf().Clear();
  Bsdf().emission = c;
}

void nxShadingInterface::SetShadingToLambert(const nxFCol& c) {
  SetShadingToLambertAndEmissive(c, nxFCol());
}

void nxShadingInterface::SetShadingToLambertAndEmissive(const nxFCol& diffuse,
                                                        const nxFCol& emission) {
  nxBsdf& bsdf = Bsdf();
  // Clearing has to come first, or it would wipe out the values set below.
  bsdf.Clear();
  bsdf.emission = emission;
  bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, diffuse);
}

void nxShadingInterface::BlendShadingToConstant(const nxFCol& wOld, const nxFCol& wNew,
                                                const nxFCol& c) {
  // The BSDF blended in has emission c and no lobes.
  Bsdf().Blend(wOld, wNew, nxBsdf(c));
}

void nxShadingInterface::BlendShadingToLambert(const nxFCol& wOld, const nxFCol& wNew,
                                               const nxFCol& c) {
  Bsdf().Blend(wOld, wNew, Lambert(c, nxFCol()));
}

void nxShadingInterface::BlendShadingToLambertAndEmissive(const nxFCol& wOld, const nxFCol& wNew,
                                                          const nxFCol& diffuse,
                                                          const nxFCol& emission) {
  Bsdf().Blend(wOld, wNew, Lambert(diffuse, emission));
}

struct nxShadingState::Private {
  // Held by value, so the reference handed out by ShadingInterface is valid only while the
  // nxShadingState lives.
  nxRenderState state{nullptr, nullptr};
};

nxShadingState::nxShadingState() : private_(std::make_unique<Private>()) {}
// Defaulted here because unique_ptr needs the complete Private type to delete it.
nxShadingState::~nxShadingState() = default;
nxShadingInterface& nxShadingState::ShadingInterface() {
  return private_->state.ShadingInterface();
}
