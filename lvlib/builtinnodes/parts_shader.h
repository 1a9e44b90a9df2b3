// PartsShader: hands each shading call to the shader of the object part named by the surface's
// material.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "nxlib/scene/shader.h"

class nxRenderState;

// Called from every render thread at once; the part map is rebuilt at most once per change,
// under the mutex, and read under it too.
class PartsShader : public nxShader {
 public:
  PartsShader();
  ~PartsShader() override;

  bool CanUserDestroy() override { return false; }
  void OnChildParamChanged(nxBase* child, int index, nxBase* changer) override;
  // A removed child or a destroyed linked shader must not stay in the map.
  void PreChildStateChange(nxBase* child, const nxString& state) override;
  void OnChildStateChanged(nxBase* child, const nxString& state) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  // The shader of the part named by the state's current material, or null.
  nxShader* FindPartShader(const nxRenderState* state);
  void SetOutOfDate() {
    std::lock_guard<std::mutex> lock(mutex_);
    outOfDate_ = true;
  }

 private:
  std::map<std::string, nxShader*> parts_;  // the shaders are not owned
  std::atomic<bool> outOfDate_{true};
  std::mutex mutex_;
};
