// apObjectGeneratorOrReader: parameters, Make, default materials and the mesh displacers.
#include "lvlib/builtinnodes/object_generator_or_reader.h"

#include <cmath>
#include <memory>
#include <sstream>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"

// Holds what generated and file-read objects share: parameter declarations, material settings,
// mesh displacement and preview drawing. Make decides whether the cached result is out of date and
// then passes control to the derived GenerateOrRead. IsPlacementParam and IsMaterialSwitchParam
// sort parameter changes, so that a derived node can update a built scene in place where no
// rebuild is needed. The displacers move the points of a scene directly, and the draw methods
// consult the display options before they ask the renderer manager to draw.
nxString apDebugText(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return nxString(out.str());
}

nxString apDebugText(long value) {
  std::ostringstream out;
  out << value;
  return nxString(out.str());
}

nxString apDebugText(double value) {
  std::ostringstream out;
  out << value;
  return nxString(out.str());
}

apObjectGeneratorOrReader::apObjectGeneratorOrReader(bool renderable)
    : apSceneMaker(nxString("translate"), nxString("rotate"), nxString()), renderable_(renderable) {
  surfaceShader_.SetIsInternal();
  populationModeHint_.SetMenuItemTextAndValue(0, "Individual Object", 0);
  populationModeHint_.SetMenuItemTextAndValue(1, "Member of a Population", 1);
  Gui(kNxGuiBeginLabelGroup);
  // Declared for renderable nodes only; the preview and render tests read populationMode_ either
  // way, with 0 meaning an individual object.
  if (renderable_) Param(populationMode_, "population_mode", 0, &populationModeHint_);
  displayOptions_.DeclareParams(this);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiBeginHidden);
  Param(showBoundingBox_, "show_b-box_in_preview", 1);
  Gui(kNxGuiSameRowShared);
  Param(showWireframe_, "show_wireframe", 1);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiHorizontalSpacer);
}

apObjectGeneratorOrReader::~apObjectGeneratorOrReader() = default;

// The order of calls is the order of the tabs and rows, and each Begin needs its matching End. A
// node that is not renderable gets only the transform, angular position and import tabs.
void apObjectGeneratorOrReader::DeclareObjectGeneratorAndReaderTabbedParams(bool forGenerator) {
  if (renderable_) {
    GuiTab("Surface Shaders", "shaders_tab");
    Gui(kNxGuiBeginLabelGroup);
    Param(surfaceShader_, "surface_shader", nxString("Surface1"));
    for (int i = 0; i < 4; ++i) Gui(kNxGuiHorizontalSpacer);
    Param(displacementTolerance_, "displacement_tolerance", 1.0, &displacementToleranceHint_);
    Param(smoothPolygonsAtTerminator_, "smooth_polygons_at_terminator", 1);
    Param(shadowBumpsAtTerminator_, "shadow_bumps_at_terminator", 1);
    // Addresses the parameter declared last, so it must directly follow the
    // shadow_bumps_at_terminator declaration.
    SetParamDisplayName(NumParams() - 1, "Darken bumps at terminator");
    Gui(kNxGuiEndLabelGroup);
    Gui(kNxGuiEndTab);
    GuiTab("Rendering", "rendering_tab");
    DeclareVisibilityParams(1, 1, 1, 0);
    Param(doubleSided_, "double-sided_surface", 1);
    Gui(kNxGuiSameRowShared);
    Param(useSmoothNormals_, "use_smooth_normals", 1);
    // Both kinds of node have flip_normals under the same name; a generator merely declares it
    // inside a hidden block.
    if (forGenerator) {
      Gui(kNxGuiBeginHidden);
      Gui(kNxGuiSameRowShared);
      Param(flipNormals_, "flip_normals", 0);
      Gui(kNxGuiEndHidden);
    } else {
      Gui(kNxGuiSameRowShared);
      Param(flipNormals_, "flip_normals", 0);
    }
    DeclareAdvancedVisibilityParams();
    Gui(kNxGuiEndTab);
  }
  Gui(kNxGuiEndTabGroup);
  Gui(kNxGuiHorizontalSpacer);
  GuiTab("Transform", "transform_tab");
  Gui(kNxGuiBeginLabelGroup);
  // No camera can be found before the node has a parent: first creation places a new object.
  Param(translate_, "translate", nxVector(0, 0, 0));
  Param(rotate_, "rotate", nxVector(0, 0, 0));
  Param(scale_, "scale", nxVector(1, 1, 1));
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  GuiTab("Angular Position", "angular_position_tab");
  Gui(kNxGuiBeginLabelGroup);
  DeclareAngularPositionParams();
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  GuiTab("Import", "import_tab");
  DeclareImportMotionFileParams(true);
  Gui(kNxGuiEndTab);
}

// Only animated geometry depends on the frame. With an active displacer, a result built at frame
// 10 is kept when frame 10 is asked for again, but dropped once the distance exceeds
// kFrameTolerance. Without one, moving through time never causes a rebuild here.
bool apObjectGeneratorOrReader::Make(nxScene& scene, Context context) {
  if ((HasActiveMdd() || HasActiveMeshDisplacer()) &&
      std::fabs(GetCurrentFrame() - generatedAtFrame_) > kFrameTolerance)
    generated_ = false;
  return GenerateOrRead(scene, context);
}

// Null when nothing is linked or when the linked node is not a shader.
nxShader* apObjectGeneratorOrReader::LinkedSurfaceShader() const {
  return dynamic_cast<nxShader*>(surfaceShader_.LinkedNode(true));
}

// One shader fills both roles, displacement and surface. A null argument is allowed, since
// SurfaceShaderOrDefault picks the shader that is stored.
void apObjectGeneratorOrReader::ApplyMaterialSettings(nxMaterial& material,
                                                      nxShader* shader) const {
  shader = SurfaceShaderOrDefault(shader);
  material.surfaceDisplacer = shader;
  material.surfaceShader = shader;
  material.displacementTolerance = static_cast<float>(displacementTolerance_);
  material.doubleSided = doubleSided_ != 0;
  material.useSmoothNormals = useSmoothNormals_ != 0;
  material.smoothPolygonsAtTerminator = smoothPolygonsAtTerminator_ != 0;
  material.shadowBumpsAtTerminator = shadowBumpsAtTerminator_ != 0;
}

nxMaterial apObjectGeneratorOrReader::DefaultMaterial() const {
  nxMaterial material;
  // A path that leads to no shader gives null here, which ApplyMaterialSettings accepts.
  ApplyMaterialSettings(material, dynamic_cast<nxShader*>(NodeByPath(surfaceShader_.LinkString())));
  return material;
}

void apObjectGeneratorOrReader::PlaceAtStartPosition() {
  SetParam("translate", RecommendedStartPosition(10), this, false);
}

// Names listed here are changes that leave the geometry as it is. A parameter that a derived node
// reads while building must not be added, or its change would no longer trigger a rebuild.
// Matching goes by name, so renaming a parameter means changing its entry too.
bool apObjectGeneratorOrReader::IsPlacementParam(int index) const {
  static const char* const kNames[] = {"name",
                                       "population_mode",
                                       "show_b-box_in_preview",
                                       "show_wireframe",
                                       "render_method",
                                       "visibility",
                                       "visible_to_camera",
                                       "visible_to_other_rays",
                                       "cast_shadows",
                                       "translate",
                                       "rotate",
                                       "scale"};
  const nxString name = ParamName(index);
  for (const char* n : kNames)
    if (name == nxString(n)) return true;
  return IsAngularPositionParam(ParamPtr(index)) || displayOptions_.IsThisYourParam(index);
}

// Compares member addresses rather than names, so renaming one of these parameters does not affect
// the test.
bool apObjectGeneratorOrReader::IsMaterialSwitchParam(int index) const {
  const void* member = ParamPtr(index);
  return member == &doubleSided_ || member == &useSmoothNormals_ ||
         member == &displacementTolerance_ || member == &smoothPolygonsAtTerminator_ ||
         member == &shadowBumpsAtTerminator_;
}

void apObjectGeneratorOrReader::ReportProgressText(const char* suffix, float fraction) {
  ReportProgressNoAbort(progressId_, Name() + suffix, fraction, -1.0f);
}

// An empty text with fraction 1 ends the progress report, so each path out of a build has to get
// here.
void apObjectGeneratorOrReader::ReportProgressDone() {
  ReportProgressNoAbort(progressId_, nxString(), 1.0f, -1.0f);
}

namespace {

// Treats each point as if it lay on a sphere around the origin: the normal handed to the
// displacers is the direction from the origin to the point, not the normal of the mesh.
void MovePoints(nxScene& scene, bool storeHistory, bool historyAlways, nxShader& first,
                nxShader* second) {
  nxRenderState state(nullptr, nullptr);
  nxShadingInterface& si = state.ShadingInterface();
  // History is made only when its count differs from the point count, so repeated calls reuse it.
  // With historyAlways but not storeHistory, the array exists but its entries are not written
  // here.
  if ((storeHistory || historyAlways) && scene.NumHistoricalPts() != scene.NumPts())
    scene.MakeHistoricalPoints();
  for (uint32_t i = 1; i <= scene.NumPts(); ++i) {
    nxPoint& point = *scene.GetPPoint(i);
    // Must come before the displacement, because the history keeps the position the point had on
    // entry.
    if (storeHistory) *scene.GetPPointHistory(i) = point;
    const nxFVector p(point.x, point.y, point.z);
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A point at the origin gets the zero direction.
    const float inv = 1.0f / std::max(length, 1e-6f);
    // For the point (3, 0, 4) the length is 5 and the direction (0.6, 0, 0.8). Below a length of
    // 1e-6 the divisor stays at 1e-6, so the direction comes out shorter than 1 instead of
    // dividing by zero.
    const nxVector u(p.x * inv, p.y * inv, p.z * inv);
    const nxVector pd(p.x, p.y, p.z);
    si.P() = pd;
    si.Pg() = pd;
    si.Pt() = pd;
    si.N() = u;
    si.Ng() = u;
    si.Nt() = u;
    first.Displace(si);
    // Works on the same shading state, so the second displacer starts from the position the first
    // one left, and swapping the two can change the result.
    if (second) second->Displace(si);
    point.x = static_cast<float>(si.P().x);
    point.y = static_cast<float>(si.P().y);
    point.z = static_cast<float>(si.P().z);
  }
}

}  // namespace

void apObjectGeneratorOrReader::MovePointsWithMeshDisplacer(nxScene& scene, bool storeHistory,
                                                            nxShader& displacer) {
  MovePoints(scene, storeHistory, false, displacer, nullptr);
}

// Unlike the version with one displacer, this makes sure the history points exist even when
// storeHistory is false.
void apObjectGeneratorOrReader::MovePointsWithMeshDisplacers(nxScene& scene, bool storeHistory,
                                                             nxShader& first, nxShader& second) {
  MovePoints(scene, storeHistory, true, first, &second);
}

// A change in a child, such as the default shader, marks the preview textures for an update but
// does not itself drop the built geometry.
void apObjectGeneratorOrReader::OnChildParamChanged(nxBase* child, int index, nxBase* changer) {
  RendererManager().SetTexturesNeedUpdate();
  nxBase::OnChildParamChanged(child, index, changer);
}

// The static flag overrides everything else while an object preview is rendered. Otherwise a
// population member shows no preview of its own.
bool apObjectGeneratorOrReader::IsPreviewEnabled() {
  if (apPreviewDisplayOptions::ms_renderingObjectPreview) return true;
  return IsEnabled() && populationMode_ == 0 && displayOptions_.DisplayMode() != 0;
}

void apObjectGeneratorOrReader::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("translate", translate_ + delta, changer, false);
}

void apObjectGeneratorOrReader::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  SetParam("rotate", rotate_ + delta, changer, false);
}

// The delta is added, not multiplied: a scale of (1, 1, 1) with a delta of (0.5, 0, 0) becomes
// (1.5, 1, 1).
void apObjectGeneratorOrReader::MoveHandleScaleT(const nxVector& delta, nxBase* changer) {
  SetParam("scale", scale_ + delta, changer, false);
}

// Unlike the other draw methods, this does not test IsPreviewEnabled itself.
bool apObjectGeneratorOrReader::DrawBoundingBox(const nxView& view, const unsigned int& context) {
  if (!displayOptions_.ShouldShowBoundingBox(GetCurrentPreviewObjectDisplayMode(context)))
    return false;
  return apPreviewHandler::DrawBoundingBox(view, context);
}

bool apObjectGeneratorOrReader::DrawWireframe(const nxView& view, const unsigned int& context) {
  if (!displayOptions_.ShouldShowWireframe(GetCurrentPreviewObjectDisplayMode(context)) ||
      !IsPreviewEnabled())
    return false;
  // Wireframe and smooth shading share the mesh lines renderer; the last argument, 0 here and 1 in
  // DrawSmoothShaded, tells them apart.
  RendererManager().DrawMeshLinesRenderer(context, view, 0);
  return true;
}

bool apObjectGeneratorOrReader::DrawSmoothShaded(const nxView& view, const unsigned int& context) {
  if (!displayOptions_.ShouldShowSmoothShaded(GetCurrentPreviewObjectDisplayMode(context)) ||
      !IsPreviewEnabled())
    return false;
  RendererManager().DrawMeshLinesRenderer(context, view, 1);
  return true;
}

// Returns false when nothing was requested from the renderer, because of the display mode or a
// disabled preview.
bool apObjectGeneratorOrReader::DrawTextured(const nxView& view, const unsigned int& context) {
  if (!displayOptions_.ShouldShowTextured(GetCurrentPreviewObjectDisplayMode(context)) ||
      !IsPreviewEnabled())
    return false;
  RendererManager().DrawTexturedRenderer(context, view);
  return true;
}
