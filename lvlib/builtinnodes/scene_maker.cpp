// apSceneMaker: transform from parameters, angular position, motion import and start position.
#include "lvlib/builtinnodes/scene_maker.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/motion_line.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/anim_undo_data.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"
#include "nxlib/nodes/undo_hooks.h"
#include "nxlib/nodes/undo_token.h"
#include "nxlib/scene/shader.h"

namespace {

namespace text {
// Gives scene makers a placement, an angular view of that placement, motion-file import and a
// fallback surface shader. Derived classes hand over their parameter names and call the Declare
// methods; afterwards OnParamChanged keeps the position and the heading, elevation and distance in
// step, in whichever direction the change came from. reentrancyGuard_ stops one conversion from
// setting off the other. The import button takes an undo token and calls ImportMotionFile, which
// replaces the animation of position and rotation with one key per line of the file.
constexpr const char* kCannotOpen = "ImportMotion: Cannot open file: ";
// Ends with an opening quote; the caller adds the name and the closing quote.
constexpr const char* kInvalidParamName = "ImportMotion: Invalid parameter name \"";
constexpr const char* kParseError = "ImportMotion: Parse error:\n";
constexpr const char* kImported = "Successfully imported motion file";
}  // namespace text

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
// 180 divided by the same shortened pi as kPi, so that it undoes kDegToRad.
constexpr double kRadToDeg = 57.29577951308238;
// Used both as the kind of the undo token and as the code of the undo data, so the two can be
// matched.
constexpr int kUndoImportMotion = 3;
// The class that shades surfaces whose surface_shader names no shader.
constexpr char kDefaultSurfaceShaderClass[] = "default_shader";

// Sets the flag for the lifetime of the object.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  // Writes false, not the earlier value, so two guards on one flag must not nest. OnParamChanged
  // returns early while the flag is set and so never makes a second one.
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// The result of the import is not needed here, since ImportMotionFile reports its own errors; the
// token is cleared after success and failure alike.
void SceneMaker_ImportButton::OnClick() {
  if (!owner) return;
  bool created = false;
  const nxUndoToken token = nxGetAndSetNewUndoToken(nxUndoOperation(kUndoImportMotion), created);
  owner->ImportMotionFile();
  nxClearUndoToken(token);
}

// Only the names are stored. The parameters are declared later by the derived constructor, so they
// cannot be looked up here.
apSceneMaker::apSceneMaker(nxString positionParamName, nxString rotationParamName,
                           nxString scaleParamName)
    : positionParamName_(std::move(positionParamName)),
      rotationParamName_(std::move(rotationParamName)),
      scaleParamName_(std::move(scaleParamName)) {
  importMotionFile_.SetIsHidden();
}

// The default shader is no child in the node tree, so no parent would destroy it.
apSceneMaker::~apSceneMaker() {
  if (defaultSurfaceShader_) nxDestroyObject(defaultSurfaceShader_);
}

// A shader made once is kept and shared by later calls. A failure is not remembered: if the class
// is registered later, the next call finds it and makes the shader.
nxShader* apSceneMaker::SurfaceShaderOrDefault(nxShader* linked) const {
  if (linked) return linked;
  if (!defaultSurfaceShader_) {
    // Asked first so that a missing module gives no warning at every material update.
    int classId = 0;
    if (!nxClasses.FindClassIdFromClassName(classId, nxString(kDefaultSurfaceShaderClass)))
      return nullptr;
    defaultSurfaceShader_ =
        nxCreateObject(nxString(kDefaultSurfaceShaderClass), const_cast<apSceneMaker*>(this), 0);
  }
  // Null when the created node is not an nxShader, just as when none was created.
  return dynamic_cast<nxShader*>(defaultSurfaceShader_);
}

// A link to nothing and a link to a node that is no shader both come out of the cast as null, and
// so both get the default shader.
nxShader* apSceneMaker::SurfaceShaderOrDefault(const nxFile& link) const {
  return SurfaceShaderOrDefault(dynamic_cast<nxShader*>(link.LinkedNode(true)));
}

void apSceneMaker::SetTransformFromParams(nxTransform<double>& out, nxScene* scene,
                                          nxBoundingBox* box, const nxVector& translate,
                                          const nxVector& rotate, const nxVector& scale) {
  // Read from right to left: a point is scaled, turned about z, x and y, and then moved. The x and
  // z angles are negated, so a rotation of (90, 0, 0) takes (0, 0, 1) to (0, 1, 0).
  out = nxTranslate(translate) * nxRotateY(rotate.y * kDegToRad) *
        nxRotateX(-rotate.x * kDegToRad) * nxRotateZ(-rotate.z * kDegToRad) *
        nxScale(scale.x, scale.y, scale.z);
  // Without a scene there is nothing to measure, so a given box keeps its old value.
  if (!scene) return;
  scene->SetTransform(out);
  // Read after SetTransform, so that the scene already has its new placement.
  if (box) *box = scene->BoundingBoxR();
}

// The order of the Param calls is the order of the parameter indices, which callers can rely on;
// the Gui calls between them only arrange the panel.
void apSceneMaker::DeclareImportMotionFileParams(bool withSeparator) {
  if (withSeparator) {
    importSeparatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
    Param(importSeparator_, "import_separator", nxString("Import Motion/Transform"),
          &importSeparatorHint_);
  }
  Gui(static_cast<nxGuiHint>(27));
  Param(importOffset_, "import_offset", nxVector(0, 0, 0));
  Gui(static_cast<nxGuiHint>(18));
  Param(importScale_, "import_scale", 1.0);
  Gui(static_cast<nxGuiHint>(13));
  Gui(static_cast<nxGuiHint>(29));
  Param(importMotionFile_, "import_motion_filename", nxString());
  Gui(static_cast<nxGuiHint>(4));
  PushButton(importButton_, "import_motion_button");
  // Until this is set, a click on the button does nothing.
  importButton_.owner = this;
  Gui(static_cast<nxGuiHint>(28));
}

// The shader link and the tolerance belong to the derived class and are bound by reference, so
// they must live as long as the node. Parameters come in the order angles, shader, tolerance,
// import.
void apSceneMaker::DeclareSolidTabs(nxShaderLink& surfaceShader, double& displacementTolerance,
                                    nxDoubleHint* toleranceHint) {
  const auto G = [](int value) { return static_cast<nxGuiHint>(value); };
  GuiTab("Angular Position", "angular_position_tab");
  Gui(G(27));
  DeclareAngularPositionParams();
  Gui(G(28));
  Gui(G(16));
  GuiTab("Surface Shaders", "shaders_tab");
  Gui(G(27));
  Param(surfaceShader, "surface_shader", nxString("Surface1"));
  Gui(G(28));
  Gui(G(6));
  Gui(G(27));
  Param(displacementTolerance, "displacement_tolerance", 1.0, toleranceHint);
  Gui(G(28));
  Gui(G(16));
  GuiTab("Import", "import_tab");
  DeclareImportMotionFileParams(true);
  Gui(G(16));
}

void apSceneMaker::DeclareAngularPositionParams() {
  // Lets OnParamChanged write the three angles. In a class that never calls this method there are
  // no such parameters to set.
  angularDeclared_ = true;
  headingHint_.SetParam("min_value", 0.0, nullptr, false);
  headingHint_.SetParam("max_value", 360.0, nullptr, false);
  elevationHint_.SetParam("min_value", -90.0, nullptr, false);
  elevationHint_.SetParam("max_value", 90.0, nullptr, false);
  distanceHint_.SetParam("max_value", 1e8, nullptr, false);
  distanceHint_.SetParam("focus_power", 4.0, nullptr, false);
  Param(heading_, "heading", 0.0, &headingHint_);
  Param(elevation_, "elevation", 0.0, &elevationHint_);
  Param(distance_, "distance", 1.0, &distanceHint_);
}

// User changes of an angle set the position, and changes of the position by anything else set the
// angles. The base class is told first, even for changes made under the guard.
void apSceneMaker::OnParamChanged(int index, nxBase* changer) {
  nxSceneMaker::OnParamChanged(index, changer);
  if (reentrancyGuard_) return;
  const nxString name = ParamName(index);
  if (name.Length() == 0) return;

  if (changer == nxWhoUser || changer == nxWhoUserIndirect) {
    if (name == "heading" || name == "elevation" || name == "distance") {
      // Heading turns from +z towards +x and elevation rises from the xz plane towards +y: heading
      // 90, elevation 0 and distance 10 give (10, 0, 0) up to rounding.
      const double h = heading_ * kDegToRad, e = elevation_ * kDegToRad, d = distance_;
      const nxVector position(d * std::cos(e) * std::sin(h), d * std::sin(e),
                              d * std::cos(e) * std::cos(h));
      // SetParam comes back to this method with this node as changer. Without the guard the angles
      // would be worked out again from the position, and a distance of 0 would reset heading and
      // elevation to 0.
      ScopedFlag guard(reentrancyGuard_);
      SetParam(positionParamName_.Str(), position, this, false);
    }
    // Ends every user change, one of the position itself included, so the angles below follow only
    // changes from other sources.
    return;
  }

  if (!angularDeclared_ || !(name == positionParamName_)) return;
  nxVector p;
  if (!GetParam(index, p, this)) return;
  double heading = 0.0, elevation = 0.0;
  const double rxz = std::sqrt(p.x * p.x + p.z * p.z);
  // On the y axis there is no heading to measure; it becomes 0 instead of a division by zero.
  if (rxz != 0.0) {
    // asin covers only -90 to 90 degrees, so points with negative z are mirrored and negative
    // angles get a full turn: (0, 0, -3) gives 180 and (-1, 0, 0) gives 270.
    double a = std::asin(p.x / rxz);
    if (p.z < 0.0) a = kPi - a;
    if (a < 0.0) a += kTwoPi;
    heading = a * kRadToDeg;
  }
  const double r = std::sqrt(p.y * p.y + rxz * rxz);
  if (r != 0.0) {
    double a = std::asin(p.y / r);
    // Below the xz plane the angle is stored as a positive turn: (0, -5, 0) gives -90 + 360 = 270.
    if (a < 0.0) a += kTwoPi;
    elevation = a * kRadToDeg;
  }
  const double distance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  // Only the angles are written here. The position is not computed back from them and keeps its
  // exact value.
  ScopedFlag guard(reentrancyGuard_);
  SetParam("heading", heading, this, false);
  SetParam("elevation", elevation, this, false);
  SetParam("distance", distance, this, false);
}

// Each step that fails gives the origin: a root not tagged or not typed as a project, no active
// camera, a camera that is no view object, or one without a view.
nxVector apSceneMaker::RecommendedStartPosition(double distance) {
  nxBase* root = Root();
  if (!root || !root->IsTrue("is_project")) return nxVector(0, 0, 0);
  auto* project = dynamic_cast<apProject*>(root);
  nxBase* camera = project ? project->PActiveCameraNode() : nullptr;
  auto* viewObject = dynamic_cast<apViewObject*>(camera);
  const nxView* view = viewObject ? viewObject->View() : nullptr;
  if (!view) return nxVector(0, 0, 0);
  return view->position + viewObject->ForwardVector() * (10.0 * distance);
}

// The file is opened and both parameters are found before anything is deleted, so those failures
// leave the old animation as it was. A bad line or a read failure comes later: the old keys are
// gone by then and the keys of the good lines stay.
bool apSceneMaker::ImportMotionFile() {
  const nxString path = importMotionFile_.FullPath();
  // A motion line holds a frame and six numbers.
  nxBufferedLineReader reader(64 * 1024);
  if (!reader.OpenFile(path.Str())) {
    if (reader.Failure().Length() > 0) nxError(reader.Failure());
    nxError(nxString(text::kCannotOpen) + "\"" + path + "\"");
    return false;
  }
  // Kept so that the parameters can be put back to this frame once all keys are set.
  const double frame = GetCurrentFrame();
  int positionIndex = 0, rotationIndex = 0;
  // The names are joined as text, never used as a format.
  if (!FindParam(positionIndex, positionParamName_.Str())) {
    nxError(nxString(text::kInvalidParamName) + positionParamName_ + "\"");
    return false;
  }
  if (!FindParam(rotationIndex, rotationParamName_.Str())) {
    nxError(nxString(text::kInvalidParamName) + rotationParamName_ + "\"");
    return false;
  }
  // Must run before the deletions, while the animation is still there to be recorded. The data
  // lives only in this block, so a hook has to copy what it wants to keep.
  if (nxUndoGeneric) {
    nxReadParamFileDeleteParamAnimUndoData data(kUndoImportMotion, this, positionIndex);
    data.paramIndices.push_back(rotationIndex);
    nxUndoGeneric(&data);
  }
  DeleteParamAnim(positionIndex);
  DeleteParamAnim(rotationIndex);
  UpdateParamFromAnim(positionIndex, frame);
  UpdateParamFromAnim(rotationIndex, frame);

  char line[1024];
  while (reader.GetLine(line, sizeof line)) {
    double v[kApMotionLineTokens];
    if (!apParseMotionLine(line, v)) {
      nxError(nxString(text::kParseError) + path);
      return false;
    }
    const double s = importScale_;
    // The offset is added after scaling and after z changes sign: 1 2 3 with scale 2 and offset
    // (1, 1, 1) gives (3, 5, -5).
    const nxVector position(v[1] * s + importOffset_.x, v[2] * s + importOffset_.y,
                            -v[3] * s + importOffset_.z);
    const nxVector rotation(v[4], -v[5], -v[6]);
    // The value is set first because SetParamKey takes no value and keys the current one. With
    // this node as changer, declared angles follow each imported position.
    SetParam(positionIndex, position, this, false);
    SetParam(rotationIndex, rotation, this, false);
    SetParamKey(positionIndex, -1, v[0], 1);
    SetParamKey(rotationIndex, -1, v[0], 1);
  }
  // The parameters still hold the last line's values; this shows those of the saved frame again.
  UpdateParamFromAnim(positionIndex, frame);
  UpdateParamFromAnim(rotationIndex, frame);
  // GetLine also ends the loop when reading fails, so only this check tells a failure from the end
  // of the file.
  if (reader.Failed()) {
    nxError(reader.Failure());
    return false;
  }
  nxOutMsg(text::kImported);
  return true;
}
