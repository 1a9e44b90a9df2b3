// HeightfieldFromShader: the manual lifecycle, the placement switches and the sampling.
#include "plugins/corenodes/heightfields/heightfield_from_shader.h"

#include <cstring>
#include <exception>

#include "nxlib/foundation/console.h"
#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/shader_sampling.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Samples a linked shader into a grid of the input's size, during evaluation when autoGenerate is
// on or at a button click. Both ways go through OperateNow, which invalidates the node, evaluates
// the input and has FromShader find the shader, replace the samples and fill them. Validity
// controls repetition: HfOperateImp returns at once on a valid node, and a failed run is validated
// too, so it is not retried on each request.
constexpr const char* kProgressText = "HeightfieldFromShader: Generating";

bool Is(const nxString& name, const char* param) { return std::strcmp(name.Str(), param) == 0; }

// Changes to these parameters do not affect the heights, so they leave existing samples in place
// even with autoGenerate on.
bool KeepsSamples(const nxString& name) {
  return Is(name, "name") || Is(name, "gui_use_node_pos") || Is(name, "gui_node_pos") ||
         Is(name, "auto_generate");
}

}  // namespace

HeightfieldFromShader_GenerateButton::HeightfieldFromShader_GenerateButton(
    HeightfieldFromShader* node)
    : HeightfieldButton<HeightfieldFromShader>(node, "Generate Now",
                                               &HeightfieldFromShader::GenerateNowClicked) {}

HeightfieldFromShader::HeightfieldFromShader() {
  HfSetParamsMayAffectPreviews(false);
  Gui(kNxGuiBeginLabelGroup);
  Param(shader, "shader", nxString());
  Gui(kNxGuiEndLabelGroup);
  Param(autoGenerate, "auto_generate", 0);
  HfDeclarePlacementSwitches(*this, positionCenter, positionLowerLeft);
  Gui(kNxGuiBeginLabelGroup);
  Param(position, "position", nx2Vector(0, 0));
  Gui(kNxGuiEndLabelGroup);
  PushButton(generateButton, "generate_button");
}

HeightfieldFromShader::~HeightfieldFromShader() = default;

int HeightfieldFromShader::HfOperateImp() {
  if (HfIsValid()) return 1;
  nxHeightfield* input = HfInput();
  if (!input || !input->HfOperateTS()) return 0;
  // With autoGenerate off, this succeeds without validating, so later requests evaluate the input
  // again until a click validates the node.
  if (!autoGenerate) return 1;
  if (OperateNow()) return 1;
  HfFindZRange();
  HfValidate();
  return 0;
}

bool HeightfieldFromShader::OperateNow() {
  HfInvalidate();
  nxHeightfield* input = HfInput();
  // A missing input is no failure here: FromShader then makes a zero grid. HfOperateImp turns it
  // away earlier, so that result comes from the button.
  if (input && !input->HfOperateTS()) return false;
  if (!FromShader()) return false;
  HfValidate();
  return true;
}

bool HeightfieldFromShader::GenerateNowClicked() {
  const bool ok = OperateNow();
  HfFindZRange();
  HfValidate();
  return ok;
}

bool HeightfieldFromShader::FromShader() {
  shaderNode_ = HfFindShader(*this, shader.LinkString(), loopRefusal_);
  // No shader counts as success unless the link was refused as a loop. Returning before the drop
  // keeps the old samples.
  if (!shaderNode_) return !loopRefusal_.refused;
  HfDropSamples(*this);
  nxHeightfield* input = HfInput();
  if (!input || input->HfXPnts() < 1 || input->HfYPnts() < 1) return HfMakeZeroGrid(*this);
  if (!nxFloatMap::Init(0, 0, input->HfXPnts(), input->HfYPnts())) return false;
  // Rows a stop leaves unsampled hold 0.
  Fill(0.0f);
  const HfGridStart start =
      HfPlaceGrid(*this, positionCenter != 0, positionLowerLeft != 0, position);
  try {
    if (!HfSampleShader(*this, *shaderNode_, start, HfXScale(), HfYScale(), HfZScale(), progressId_,
                        kProgressText))
      return false;
  } catch (...) {
    // Exceptions must not leave the plug-in: a throwing shader fails the run.
    nxPrintDebugMessage("Caught exception!");
    // Rows sampled before the throw are kept, so the height range is refreshed for them.
    HfFindZRange();
    return false;
  }
  ReportProgress(progressId_, kProgressText, 1.0f, -1.0f);
  HfFindZRange();
  return true;
}

void HeightfieldFromShader::OnParamChanged(int index, nxBase* changer) {
  const nxString name = ParamName(index);
  // Testing the flag limits this to switching on. Clearing the other switch therefore cannot
  // bounce back and clear this one.
  if (Is(name, "position_center") && positionCenter)
    SetParam("position_lower_left", static_cast<unsigned char>(0), this, true);
  if (Is(name, "position_lower_left") && positionLowerLeft)
    SetParam("position_center", static_cast<unsigned char>(0), this, true);
  // With autoGenerate off, samples and validity survive the change, so the old result stands until
  // the next click.
  if (autoGenerate && !KeepsSamples(name)) {
    HfDropSamples(*this);
    HfFindZRange();
    nxHeightfield::OnParamChanged(index, changer, 1);
    return;
  }
  nxHeightfield::OnParamChanged(index, changer, 0);
}

nxBase* HeightfieldFromShader_create() { return CreateNode<HeightfieldFromShader>(); }
void HeightfieldFromShader_destroy(nxBase* node) { DestroyNode(node); }
