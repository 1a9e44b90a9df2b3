// PartsShader: the part map and the forwarding of displacement and shading.
#include "lvlib/builtinnodes/parts_shader.h"

#include "lvlib/builtinnodes/object_part.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/shading_interface_inline.h"

// Passes each displacement or shading call to the main input first, then to the shader linked by
// the child part whose name equals the current material's. The lookup goes through a cached map
// from part name to shader. Child changes only mark that map stale; the next lookup with a named
// material rebuilds it under the mutex.
PartsShader::PartsShader() = default;

PartsShader::~PartsShader() = default;

void PartsShader::OnChildParamChanged(nxBase* child, int index, nxBase* changer) {
  nxBase::OnChildParamChanged(child, index, changer);
  SetOutOfDate();
}

void PartsShader::PreChildStateChange(nxBase* child, const nxString& state) {
  nxShader::PreChildStateChange(child, state);
  // Marked here and again after the change, so a lookup that rebuilds the map in between cannot
  // leave it holding the old state.
  SetOutOfDate();
}

void PartsShader::OnChildStateChanged(nxBase* child, const nxString& state) {
  nxShader::OnChildStateChanged(child, state);
  SetOutOfDate();
}

nxShader* PartsShader::FindPartShader(const nxRenderState* state) {
  const int numChildren = NumChildren();
  if (!state || !state->currentMaterial) return nullptr;
  const std::string name(state->currentMaterial->name.Str());
  if (name.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  if (outOfDate_) {
    parts_.clear();
    for (int i = 0; i < numChildren; ++i) {
      nxBase* child = Child(i);
      // A child in its destructor is still listed: leave it out.
      if (!child || child->IsBeingDestroyed()) continue;
      auto* part = dynamic_cast<apObjectPart*>(child);
      if (!part) continue;
      nxString partName;
      part->GetParam("part", partName, nullptr);
      nxBase* linked = part->Shader().LinkedNode(true);
      nxShader* shader =
          linked && !linked->IsBeingDestroyed() ? dynamic_cast<nxShader*>(linked) : nullptr;
      // Assignment lets the later of two parts with one name win, even when it has no usable
      // shader: its null then hides the earlier one.
      parts_[std::string(partName.Str())] = shader;
    }
    outOfDate_ = false;
  }
  auto it = parts_.find(name);
  return it == parts_.end() ? nullptr : it->second;
}

bool PartsShader::Displace(nxShadingInterface& si) {
  // The input's answer is dropped; the caller gets the part's, or true when no part applies.
  if (nxShader* input = InputShader()) input->Displace(si);
  if (IsEnabled()) {
    if (nxShader* shader = FindPartShader(si.RenderState())) return shader->Displace(si);
  }
  return true;
}

bool PartsShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (IsEnabled()) {
    if (nxShader* shader = FindPartShader(si.RenderState())) return shader->Shade(si);
  }
  return true;
}
