// apObjectReader: parameters, sequence numbers, loading, MDD and displacer deformation,
// normals, parameter reactions and preview.
#include "lvlib/builtinnodes/object_reader.h"

#include <cmath>
#include <new>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/builtinnodes/mdd_file.h"
#include "lvlib/builtinnodes/mesh_normals.h"
#include "lvlib/library/library_item_info.h"
#include "nxlib/foundation/console.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/shader.h"

namespace {

namespace text {
constexpr const char* kNoFile = "ObjectLoader: No object file specified";
// Texts that end in a space get the file's path appended by the caller.
constexpr const char* kCannotLocate = "ObjectLoader: Cannot locate file ";
constexpr const char* kNoMemory = "ObjectLoader: Not enough memory to allocate scene!";
constexpr const char* kMddCannotLocate = "Unable to locate MDD file: ";
constexpr const char* kMddCannotOpen = "Unable to open MDD file: ";
constexpr const char* kMddReading = "Reading MDD file: ";
// Stands for two failures in DisplaceMesh: a cache refused by IsUsableFor and a frame that
// ReadFrame cannot deliver. MddBadText adds the path.
constexpr const char* kMddBad =
    "MDD file has no frames or has the wrong number of points for this object.";
constexpr const char* kMddFinished = "Finished reading MDD file";
}  // namespace text

// Mathematical modulo for a positive divisor.
long PositiveMod(long a, long d) {
  // In C++ the remainder takes the sign of a, so -1 % 4 is -1, which becomes 3 here. d must not be
  // zero.
  const long r = a % d;
  return r < 0 ? r + d : r;
}

}  // namespace

apObjectReader::apObjectReader(bool renderable) : apObjectGeneratorOrReader(renderable) {
  file_.SetIsHidden();
  mddFile_.SetIsHidden();
  linkHint_.SetIsObjectFile(true);
  static const char* const kModes[] = {"No", "Conservative update", "Smooth + preserve creases",
                                       "Smooth everything"};
  // Text index and stored value are the same number, and CalculateNormals switches on that value,
  // so reordering the menu would change what stored modes do.
  for (int i = 0; i < 4; ++i) normalsModeHint_.SetMenuItemTextAndValue(i, kModes[i], i);
  DeclareTrue("is_object_reader");
  RendererManager().SetOwningNode(this);

  // Labels the parameter declared last, so each call has to follow its Param directly, before
  // another one is declared.
  auto named = [this](const char* display) { SetParamDisplayName(NumParams() - 1, display); };
  GuiTab("File Read", "file_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(file_, "filename", nxString(), &linkHint_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  GuiTab("Sequence", "sequence_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(seqFirst_, "file_seq_first", 1);
  named("Sequence first");
  Gui(kNxGuiIndent, 7);
  Gui(kNxGuiSameRow);
  Param(loopSeq_, "loop_file_seq", 1);
  named("Loop");
  Gui(kNxGuiUnindent, 7);
  Param(seqLast_, "file_seq_last", 1000);
  named("Sequence last");
  Gui(kNxGuiIndent, 7);
  Gui(kNxGuiSameRow);
  Param(pingPongSeq_, "pingpong_file_seq", 0);
  named("Ping pong");
  Gui(kNxGuiUnindent, 7);
  for (int i = 0; i < 4; ++i) Gui(kNxGuiHorizontalSpacer);
  Param(seqOffset_, "file_seq_offset", 0);
  named("Frame offset");
  Gui(kNxGuiEndLabelGroup);
  const std::vector<nxString> radio{"loop_file_seq", "pingpong_file_seq"};
  // In the GUI loop and ping-pong exclude each other, but SetParam can still switch both on;
  // SequenceFrameNumber_ then lets ping-pong win.
  AddGuiAction(radio, radio, kNxGuiActionRadioGroup);
  Gui(kNxGuiEndTab);
  GuiTab("Mesh Modifiers", "mesh_tab");
  Param(readMdd_, "read_MDD_file", 0);
  named("Read MDD file (motion)");
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(mddFile_, "MDD_filename", nxString());
  Gui(kNxGuiPushIndent);
  Gui(kNxGuiIndent, 2);
  Param(mddReverseZ_, "MDD_reverse_Z", 0);
  named("Reverse Z (right-handed)");
  Gui(kNxGuiPopIndent);
  Gui(kNxGuiHorizontalSpacer);
  Param(meshDisplacer_, "mesh_displacer", nxString());
  Gui(kNxGuiHorizontalSpacer);
  Param(normalsMode_, "recalculate_normals_mode", 2, &normalsModeHint_);
  named("Recalculate normals");
  Gui(kNxGuiEndTab);
  // The shared tabs come last, which keeps the reader's own parameters at the lower indices.
  DeclareObjectGeneratorAndReaderTabbedParams(false);
}

apObjectReader::~apObjectReader() { scene_.reset(); }

// Tries ping-pong, then loop, then clamping. The arithmetic is done in long and the result lies
// between first and last, or is first when last is below it.
int apObjectReader::SequenceFrameNumber_() const {
  const long first = seqFirst_, last = seqLast_;
  const long diff = last - first;
  // Adding 0.5 makes half frames go up: frame 2.5 with offset 0 gives 3.
  const long n = seqOffset_ + static_cast<long>(apWholeFrame(GetCurrentFrame() + 0.5));
  // Equal or reversed bounds skip this branch, since equal ones would make the divisor d zero;
  // they fall through to loop or clamp.
  if (pingPongSeq_ && first < last) {
    const long d = 2 * diff;
    // e is the distance from first within one there-and-back trip, mirrored for numbers below
    // first. With 1 to 4, d is 6: n = 5 gives e = 4, past diff = 3, so the way back yields 1 + 6 -
    // 4 = 3.
    const long e = n >= first ? (n - first) % d : (first - n) % d;
    return static_cast<int>(e <= diff ? first + e : first + d - e);
  }
  if (loopSeq_) {
    // A period of zero or less (last below first) has no loop: the first number stands.
    const long period = diff + 1;
    if (period <= 0) return static_cast<int>(first);
    // Counts back from last: with 1 to 4, n = 0 gives 4 - (4 mod 4) = 4 and n = -1 gives 4 - (5
    // mod 4) = 3.
    if (n < first) return static_cast<int>(last - PositiveMod(last - n, period));
    return static_cast<int>(first + PositiveMod(n - first, period));
  }
  if (n < first) return static_cast<int>(first);
  // With reversed bounds such as 5 and 2, n = 10 gets here and max keeps the answer at first, 5.
  if (n > last) return static_cast<int>(std::max(first, last));
  return static_cast<int>(n);
}

// Loads the file into a fresh scene, deforms it, prepares it for rendering and announces the
// change. Returns false, with a message for an empty name, lack of memory or a file that cannot be
// located.
bool apObjectReader::LoadNow() {
  nxPrintDebugMessage("apObjectReader::LoadNow()");
  nxScopedErrorsWarningsContext context(this, nullptr);
  // Set before anything can fail, so a failed load is not tried again by GenerateOrRead until
  // something clears the flag, such as a new file name in OnParamChanged.
  generated_ = true;
  generatedAtFrame_ = GetCurrentFrame();
  // This test precedes scene_.reset(), so an empty name leaves the earlier scene in place and a
  // later GenerateOrRead can still add it.
  if (file_.FullPath().Length() == 0) {
    nxWarning(text::kNoFile);
    return false;
  }
  ReportProgressText(": Loading/Generating Object", 0.0f);
  scene_.reset();
  try {
    scene_ = std::make_shared<nxScene>();
  } catch (const std::bad_alloc&) {
    nxError(text::kNoMemory);
    ReportProgressDone();
    return false;
  }
  scene_->Init();
  apSceneMaker::SetTransformFromParams(transform_, scene_.get(), &boundingBox_, translate_, rotate_,
                                       scale_);
  ApplyVisibilityParams(*scene_);
  const nxMaterial material = DefaultMaterial();
  // The locator takes the path by reference and may rewrite it, so LoadFile gets the path as the
  // locator left it. With no locator installed the file counts as not located.
  nxString path = file_.FullPath().WithFrameNumber(SequenceFrameNumber_());
  if (nxCallBackLoadUserResource && nxCallBackLoadUserResource(path)) {
    if (LoadFile(*scene_, path.Str(), material, flipNormals_)) {
      // A reader may give its triangles material index 1 without adding a material; the default
      // then becomes number 1.
      if (scene_->NumMaterials() == 0) scene_->AddMaterial(material);
      ReportProgressText(": Displacing/Deforming Mesh", 0.5f);
      // Deformation has to come before PrepForRender and before the bounding box is taken, or both
      // would work from the points as read.
      DisplaceMesh();
      ReportProgressText(": Preparing Object", 0.75f);
      scene_->PrepForRender();
      boundingBox_ = scene_->BoundingBoxR();
      transform_ = scene_->GetTransform();
      LV2SendMessageToCore(this, kPreviewObjectsChangedMessage, this);
      nxOutMsg(Name() + ": Loaded " + apDebugText(static_cast<long>(scene_->NumTris())) +
               " triangles, " + apDebugText(static_cast<long>(scene_->NumParticles())) +
               " particles");
      // The content library's record of the loaded file; the library takes no such hand-over.
      apDescribeLoadedObject(path, static_cast<uint32_t>(scene_->NumTris()));
      ReportProgressDone();
      nxPrintDebugMessage("apObjectReader::LoadNow() exiting");
      nxPrintDebugMessage(nxString("apObjectReader scene ") + apDebugText(scene_.get()) +
                          " count = " + apDebugText(static_cast<long>(scene_.use_count())));
      return true;
    }
    // LoadFile may have filled part of the scene before failing, so it is dropped, and box and
    // transform go back to their defaults with it.
    scene_.reset();
    boundingBox_ = nxBoundingBox();
    transform_ = nxTransform<double>();
    ReportProgressDone();
    return false;
  }
  scene_.reset();
  boundingBox_ = nxBoundingBox();
  transform_ = nxTransform<double>();
  nxError(nxString(text::kCannotLocate) + path);
  ReportProgressDone();
  return false;
}

// Loads on demand, then decides by context whether the scene is added. A preview request can
// therefore trigger a load and still return false.
bool apObjectReader::GenerateOrRead(nxScene& scene, Context context) {
  if (!generated_ && !LoadNow()) return false;
  if (context == kContextPreview ||
      (populationMode_ != 0 && context != kContextObjectFile &&
       context != kContextPopulationVariation) ||
      !scene_) {
    ReportProgressDone();
    return false;
  }
  ReportProgressDone();
  return scene.AddScene(scene_, NameAndPath()) != 0;
}

namespace {
nxString MddBadText(const nxString& path) {
  return nxString(text::kMddBad) + " (file " + path + ")";
}
}  // namespace

bool apObjectReader::HasActiveMdd() { return readMdd_ && mddFile_.FileStringR().Length() > 0; }

bool apObjectReader::HasActiveMeshDisplacer() { return meshDisplacer_.LinkedNode(true) != nullptr; }

// Applies the point cache first and the displacer second, then recalculates normals. A cache that
// fails is reported, and the displacer still runs; with neither in use the mesh and its normals
// stay as read.
void apObjectReader::DisplaceMesh() {
  if (!scene_) return;
  apMddFile mdd;
  bool useMdd = false;
  const nxString full = HasActiveMdd() ? mddFile_.FullPath() : nxString();
  if (HasActiveMdd()) {
    // A copy goes to the locator, so messages keep showing the path from the parameter even if the
    // locator changes it.
    nxString located = full;
    if (!nxCallBackLoadUserResource || !nxCallBackLoadUserResource(located)) {
      nxError(nxString(text::kMddCannotLocate) + full);
    } else if (!mdd.Open(located.Str())) {
      nxError(nxString(text::kMddCannotOpen) + full);
    } else {
      nxOutMsg(nxString(text::kMddReading) + full);
      if (mdd.HasHeader())
        nxOutMsg(nxString("MDD file contains ") + apDebugText(static_cast<long>(mdd.NumFrames())) +
                 " frames and " + apDebugText(static_cast<long>(mdd.NumPoints())) + " points");
      useMdd = mdd.IsUsableFor(scene_->NumPts());
      // A cache that cannot move this mesh renders a wrong frame: an error, as a missing one is.
      if (!useMdd) {
        nxError(MddBadText(full));
        mdd.Close();
      }
    }
  }
  // A linked node that is not a shader gives null here and is ignored.
  nxShader* displacer =
      HasActiveMeshDisplacer() ? dynamic_cast<nxShader*>(meshDisplacer_.LinkedNode(true)) : nullptr;
  if (useMdd || displacer) {
    // Must run before points move, because the history is meant to hold the mesh as loaded.
    StoreHistoricPoints(*scene_);
    if (useMdd) {
      std::vector<nxFVector> positions;
      const uint32_t k = apMddFile::FrameIndex(GetCurrentFrame(), mdd.NumFrames());
      if (mdd.ReadFrame(k, positions)) {
        for (uint32_t i = 1; i <= positions.size(); ++i) {
          // Scene points count from 1 and cache positions from 0, so point 3 takes positions[2].
          const nxFVector& p = positions[i - 1];
          *scene_->GetPPoint(i) = {p.x, p.y, mddReverseZ_ ? -p.z : p.z};
        }
      } else {
        nxError(MddBadText(full));
      }
    }
    if (displacer) MovePointsWithMeshDisplacer(*scene_, false, *displacer);
    CalculateNormals();
  }
  if (useMdd) {
    mdd.Close();
    nxOutMsg(text::kMddFinished);
  }
}

// Returns early without triangles or points, for instance when a file holds particles alone.
void apObjectReader::CalculateNormals() {
  if (!scene_ || scene_->NumTris() == 0 || scene_->NumPts() == 0) return;
  nxOutMsg("Calculating normals");
  switch (normalsMode_) {
    case 0:
      break;
    case 1:
      apUpdateNormalsConservatively(*scene_);
      break;
    case 3:
      apCalculateNormalsSmoothingEverything(*scene_);
      break;
    // Covers menu value 2 and numbers outside the menu.
    default:
      apCalculateNormalsPreservingCreases(*scene_);
      break;
  }
  nxOutMsg(nxString("Result has ") + apDebugText(static_cast<long>(scene_->NumNormals())) +
           " normals");
}

// Applies the current surface settings to the loaded materials in place, so surface edits need no
// reload. Materials that came with the file are changed too.
void apObjectReader::UpdateMaterials() {
  if (scene_) {
    nxShader* shader = LinkedSurfaceShader();
    for (uint32_t m = 1; m <= scene_->NumMaterials(); ++m) {
      nxMaterial material = *scene_->GetPMaterial(m);
      ApplyMaterialSettings(material, shader);
      scene_->ReplaceMaterial(m, material);
    }
  }
  RendererManager().SetTexturesNeedUpdate();
}

// Sorts a change by its cost: a new file, displacer or unlisted parameter clears generated_ and so
// forces a reload, while surface and placement changes are applied to the scene already loaded.
void apObjectReader::OnParamChanged(int index, nxBase* changer) {
  const void* member = ParamPtr(index);
  if (member == &mddFile_) {
    // Reading is switched on or off along with the name just for this kind of changer; a name set
    // with another changer leaves the switch alone.
    if (changer == nxWhoUserIndirect) {
      const unsigned char on = mddFile_.FileStringR().Length() > 0 ? 1 : 0;
      SetParam("read_MDD_file", on, this, false);
    }
  } else if (member == &meshDisplacer_) {
    nxBase* linked = meshDisplacer_.LinkedNode(true);
    // Compares the linked node with the one seen last, so a notification that leaves the same node
    // linked does not cost a reload.
    if (linked != rememberedMeshDisplacer_) {
      rememberedMeshDisplacer_ = linked;
      generated_ = false;
    }
  } else if (IsSurfaceShaderParam(index)) {
    nxBase* linked = surfaceShader_.LinkedNode(true);
    if (linked != rememberedSurfaceShader_) {
      rememberedSurfaceShader_ = linked;
      UpdateMaterials();
    }
  } else if (IsMaterialSwitchParam(index)) {
    UpdateMaterials();
  } else if (IsPlacementParam(index)) {
    apSceneMaker::SetTransformFromParams(transform_, scene_.get(), &boundingBox_, translate_,
                                         rotate_, scale_);
    if (scene_) ApplyVisibilityParams(*scene_);
  } else if (member == &file_) {
    generated_ = false;
    nxString folder, name;
    nxExtractFilePathAndName(file_.FullPath(), folder, name);
    // The folder of the chosen file becomes the base path for the content files of child nodes.
    SetAbsoluteContentFilePathForChildren(folder);
  } else {
    generated_ = false;
    displayOptions_.HandleParamChanged(this, index, changer);
    apSceneMaker::OnParamChanged(index, changer);
    return;
  }
  if (IsPopulationModeParam(index)) displayOptions_.SetParamGuiEnabled(populationMode_ == 0);
  displayOptions_.HandleParamChanged(this, index, changer);
  apSceneMaker::OnParamChanged(index, changer);
}

// The renderers get scene_ as it stands at this call, and it is null before a first successful
// load.
void apObjectReader::InitGLRenderersForNewContext(const unsigned int& context) {
  auto lines = std::make_shared<apGLMeshLinesRenderer>();
  lines->Init(scene_, 1);
  RendererManager().AddMeshLinesRenderer(lines, context);
  auto textured = std::make_shared<apGLTexturedRenderer>(this);
  textured->Init(scene_, 1);
  RendererManager().AddTexturedRenderer(textured, context);
  auto skeleton = std::make_shared<apGLSkeletonRenderer>();
  skeleton->Init(scene_);
  RendererManager().AddSkeletonRenderer(skeleton, context);
}
