// nxShader: parameters, value queries, main-input searches and render start and finish.
#include "nxlib/scene/shader.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/shading_interface.h"

struct nxShader::Private {
  std::mutex lock;  // guards creating and dropping atmosList
  nxShaderLink mainInput;
  // The main input's shader as resolved at link epoch inputEpoch: render workers ask for it at
  // every sample, and resolving (chained links, the type test) costs more than the shading it
  // leads to in small function networks. inputLock orders the re-resolutions.
  std::mutex inputLock;
  std::atomic<uint64_t> inputEpoch{~uint64_t{0}};
  std::atomic<nxShader*> input{nullptr};
  nxShader* owner = nullptr;
  unsigned char enabled = 1;
  unsigned char usePreviewPatchSize = 0;
  nx2Vector previewPatchSize{1000, 1000};
  std::unique_ptr<nxAtmosList> atmosList;
};

namespace {

thread_local bool tBaseSpawnReached = false;

}  // namespace

nxShader::nxShader() : private_(std::make_unique<Private>()) {
  private_->owner = this;
  Gui(kNxGuiSameRow);
  Param(private_->enabled, "enable", 1);
  Gui(kNxGuiBeginHidden);
  Param(private_->mainInput, "input_node", nxString());
  SetParamDisplayName(NumParams() - 1, "Main input");
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiBeginHidden);
  Param(private_->usePreviewPatchSize, "gui_use_preview_patch_size", 0);
  Param(private_->previewPatchSize, "gui_preview_patch_size", nx2Vector(1000, 1000));
  Gui(kNxGuiEndHidden);
  DeclareTrue("is_shader");
}

nxShader::~nxShader() {
  // The list first: it forgets this shader, which is still whole.
  private_->atmosList.reset();
}

void nxShader::OnParamChanged(int index, nxBase* changer) {
  if (IsAtmosShader() && ParamPtr(index) == &private_->mainInput) DropAtmosList();
  nxBase::OnParamChanged(index, changer);
}

bool nxShader::OnUserDestroy() {
  std::vector<std::pair<nxBase*, int>> outputs;
  for (int i = 0; i < NumOutputs(); ++i) outputs.emplace_back(OutputNode(i), OutputParamIndex(i));
  const nxString input = private_->mainInput.FileStringR();
  for (const auto& output : outputs) {
    if (output.first && nxBase::IsLiveNode(output.first))
      output.first->SetParam(output.second, input, this);
  }
  return nxBase::OnUserDestroy();
}

nxShader* nxShader::Spawn(nxShadingInterface&) {
  tBaseSpawnReached = true;
  return nullptr;
}

bool nxShader::LastSpawnWasBase() {
  const bool reached = tBaseSpawnReached;
  tBaseSpawnReached = false;
  return reached;
}

float nxShader::FloatValue(nxShadingInterface& si) {
  if (IsEnabled()) return Grey(FColValue(si));
  nxShader* input = InputShader();
  return input ? input->FloatValue(si) : 0.0f;
}

nxFCol nxShader::FColValue(nxShadingInterface& si) {
  if (IsEnabled()) return si.RenderState()->CallShaderCd(this, false, nullptr, nullptr);
  nxShader* input = InputShader();
  return input ? input->FColValue(si) : nxFCol();
}

nxVector nxShader::VectorValue(nxShadingInterface& si) {
  if (IsEnabled()) {
    const nxFCol c = si.RenderState()->CallShaderCd(this, false, nullptr, nullptr);
    return nxVector(c.r, c.g, c.b);
  }
  nxShader* input = InputShader();
  return input ? input->VectorValue(si) : nxVector();
}

nxShader* nxShader::InputShader() const {
  Private& p = *private_;
  if (p.inputEpoch.load(std::memory_order_acquire) == nxFile::LinkEpoch())
    return p.input.load(std::memory_order_relaxed);
  std::lock_guard<std::mutex> guard(p.inputLock);
  // Read before resolving: a change meanwhile leaves an older epoch, so the next call resolves.
  const uint64_t epoch = nxFile::LinkEpoch();
  nxShader* input = dynamic_cast<nxShader*>(p.mainInput.LinkedNode(true));
  p.input.store(input, std::memory_order_relaxed);
  p.inputEpoch.store(epoch, std::memory_order_release);
  return input;
}

nxShader* nxShader::InputFunction() const {
  nxShader* input = InputShader();
  return (input && input->IsFunction()) ? input : nullptr;
}

bool nxShader::IsEnabled() const { return private_->enabled != 0; }

nxShader* nxShader::FindNearestInputShaderByClass(int classId) const {
  // A cycle of main inputs cannot be linked, so the walk ends.
  for (nxShader* s = InputShader(); s; s = s->InputShader())
    if (s->RegisteredClassId() == classId) return s;
  return nullptr;
}

nxShader* nxShader::FindNearestInputShaderByClass(const nxString& className) const {
  int classId = -1;
  if (!nxFindClassIdFromClassName(classId, className)) return nullptr;
  return FindNearestInputShaderByClass(classId);
}

nxBase* nxShader::FindOutputNodeByClass(int classId, bool alsoFromUpstream, nxBase* skip) {
  for (int i = 0; i < NumOutputs(); ++i) {
    nxBase* node = OutputNode(i);
    if (!node || node == skip) continue;
    if (node->RegisteredClassId() == classId) return node;
    if (nxShader* shader = dynamic_cast<nxShader*>(node)) {
      if (nxBase* hit = shader->FindOutputNodeByClass(classId, false, nullptr)) return hit;
    }
  }
  if (!alsoFromUpstream) return nullptr;
  // The nearest upstream shader's own search walks on upstream, each step skipping the node it
  // came from, so the rest of the chain would only repeat that search.
  nxShader* input = InputShader();
  return input ? input->FindOutputNodeByClass(classId, true, this) : nullptr;
}

nxBase* nxShader::FindOutputNodeByClass(const nxString& className, bool alsoFromUpstream) {
  int classId = -1;
  if (!nxFindClassIdFromClassName(classId, className)) return nullptr;
  return FindOutputNodeByClass(classId, alsoFromUpstream, nullptr);
}

namespace {

template <class Call>
void ForEachChildShader(nxBase* parent, bool recurse, const Call& call) {
  if (!parent) return;
  for (int i = 0; i < parent->NumChildren(); ++i) {
    nxBase* child = parent->Child(i);
    if (!child) continue;
    if (child->IsTrue("is_shader")) {
      if (nxShader* shader = dynamic_cast<nxShader*>(child)) call(*shader);
    }
    if (recurse) ForEachChildShader(child, true, call);
  }
}

}  // namespace

// The base's StartRender and FinishRender do nothing, so calling them is the same as passing
// over a shader that keeps them.
bool nxShader::ChildrenStartRender(nxBase* parent, nxRenderState& state, bool recurse) {
  ForEachChildShader(parent, recurse,
                     [&state](nxShader& s) { s.StartRender(state.RenderingInterface()); });
  return true;
}

bool nxShader::ChildrenFinishRender(nxBase* parent, nxRenderState& state, bool recurse) {
  ForEachChildShader(parent, recurse,
                     [&state](nxShader& s) { s.FinishRender(state.RenderingInterface()); });
  return true;
}

nxAtmosList* nxShader::CachedAtmosList() {
  std::lock_guard<std::mutex> lock(private_->lock);
  if (!private_->atmosList) {
    auto list = std::make_unique<nxAtmosList>();
    list->Add(static_cast<nxAtmosShader*>(this), nxSceneGroupAffector{2, true, true});
    private_->atmosList = std::move(list);
  }
  return private_->atmosList.get();
}

void nxShader::DropAtmosList() {
  std::lock_guard<std::mutex> lock(private_->lock);
  private_->atmosList.reset();
}
