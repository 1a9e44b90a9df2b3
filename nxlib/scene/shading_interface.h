// nxShadingInterface, the only view of the renderer that a shader has, and nxShadingState.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/vector.h"

class nxRenderState;
class nxMersenneTwister;
class nxView;
class nxBsdf;

// A non-virtual view of the calling thread's render state: the accessors return references
// into it, so shaders write outputs and move positions through them.
class nxShadingInterface {
 public:
  nxShadingInterface() = default;
  ~nxShadingInterface() {}
  void LinkToRenderState(nxRenderState* state) { state_ = state; }
  nxRenderState* RenderState() const { return state_; }

  // Called once at library load; there is nothing to set up.
  static void ABIStaticInit() {}

  // --- The shading point
  inline nxVector& P();
  inline nxVector& Pg();
  inline nxVector& Ph();
  inline nxVector& Pt();
  inline nxVector& Ptg();
  inline nxVector& N();
  inline nxVector& Ng();
  inline nxVector& Ni();
  inline nxVector& Nt();
  inline nxVector& Eye();
  inline nxVector& RootEye();
  inline double& SmoothSize();
  inline double SmoothSize() const;
  inline float Frame() const;
  inline int LightDepth() const;
  inline int RayRecursionDepth() const;
  inline int Thread() const;
  inline int RenderContext() const;
  inline nxMersenneTwister* Rand();
  inline nxView* PMainView() const;

  // --- Outputs
  inline nxFCol& Cutil();
  inline nxFCol& Cemit_surf();
  inline nxFCol& Oo_surf();
  inline nxFCol& Ao_surf();
  inline nxBsdf& Bsdf();
  inline double& DEV_CloudFeatureScalar();
  inline double& DEV_FractalTailBoost();
  inline double& DEV_FractalUpperThreshold();
  inline double& DEV_FractalLowerThreshold();
  inline double& DEV_FractalMultiplier();

  // --- Request flags
  inline bool doCd() const;
  inline bool doCe() const;
  inline bool doCs() const;
  inline bool doCo() const;
  inline bool doOo() const;
  inline bool doAo() const;

  // --- Random numbers from the thread's generator
  inline uint32_t RandInt();
  // Output x 2^-32 in single precision: rounding can give 1.0f.
  inline float RandFloat();
  // Output / 4294967295: 1.0 can occur.
  inline double RandDouble();

  // --- Services of the render state
  double MicropolySpotSize(const nxVector& position) const;
  double PixelSize(const nxVector& position) const;
  nxFCol DirectIsotropicIllumination();
  nxFCol DirectIsotropicIlluminationWithoutShadows();
  bool IsPausingOrAborting() const;

  // --- Shading shortcuts; they replace or blend Bsdf() only and check no request flag
  void SetShadingToConstant(const nxFCol& c);
  void SetShadingToLambert(const nxFCol& c);
  void SetShadingToLambertAndEmissive(const nxFCol& diffuse, const nxFCol& emission);
  void BlendShadingToConstant(const nxFCol& wOld, const nxFCol& wNew, const nxFCol& c);
  void BlendShadingToLambert(const nxFCol& wOld, const nxFCol& wNew, const nxFCol& c);
  void BlendShadingToLambertAndEmissive(const nxFCol& wOld, const nxFCol& wNew,
                                        const nxFCol& diffuse, const nxFCol& emission);

  // Copies of the four positions (P, Pg, Pt, Ptg), written back in that order by Restore and
  // when the scope ends, also when a shader called inside it throws.
  class ScopedBackup_P {
   public:
    inline explicit ScopedBackup_P(nxShadingInterface& si);
    ~ScopedBackup_P() { Restore(); }
    ScopedBackup_P(const ScopedBackup_P&) = delete;
    ScopedBackup_P& operator=(const ScopedBackup_P&) = delete;
    inline void Restore();

   private:
    nxShadingInterface& si_;
    nxVector p_, pg_, pt_, ptg_;
  };
  // The same for the four normals (N, Ng, Nt, Ni).
  class ScopedBackup_N {
   public:
    inline explicit ScopedBackup_N(nxShadingInterface& si);
    ~ScopedBackup_N() { Restore(); }
    ScopedBackup_N(const ScopedBackup_N&) = delete;
    ScopedBackup_N& operator=(const ScopedBackup_N&) = delete;
    inline void Restore();

   private:
    nxShadingInterface& si_;
    nxVector n_, ng_, nt_, ni_;
  };

 private:
  nxRenderState* state_ = nullptr;
};

// A private render state, without render or target, for evaluating shaders outside a render.
// Used on the thread that made it.
class nxShadingState {
 public:
  nxShadingState();
  ~nxShadingState();
  nxShadingState(const nxShadingState&) = delete;
  nxShadingState& operator=(const nxShadingState&) = delete;
  nxShadingInterface& ShadingInterface();

 private:
  struct Private;
  std::unique_ptr<Private> private_;
};

#include "nxlib/raytrace/render_state.h"
