// Populator3: parameters, first creation, the area transform and what changes invalidate.
#include "plugins/corenodes/objects/populator3.h"

#include <cmath>

#include "lvlib/app/app_message_ids.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Lets the constructor give layout hints as plain numbers. Hints that open a group or tab need
// their closing partner further down, so moving a parameter must not split a pair.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

constexpr double kDegToRad = 0.017453292519943278;

// Render quality 0 to 4; the last row also serves every other value.
constexpr Populator3::LodFactors kLodFactors[] = {
    {4.0, 0.5}, {1.0, 0.5}, {0.25, 0.75}, {0.0625, 1.0}, {0.015625, 1.0}};

constexpr const char* kQualityMenu[] = {"Low quality (fastest)", "Medium quality", "High quality",
                                        "Very high quality", "Ultra quality (slowest)"};

}  // namespace

unsigned int Populator3::ms_runningBillboardID = 1;
int Populator3::ms_billboardUpdateDelay = 1000;

// The flag has to be set first, because PopulateIfNecessary rebuilds only an invalid population;
// without it a click on a valid one would do nothing.
void Populator3_CalculateButton::OnClick() {
  auto* populator = dynamic_cast<Populator3*>(node_);
  if (!populator) return;
  populator->needsPopulate_ = true;
  populator->PopulateIfNecessary();
}

// Keeps the table index in range whatever the parameter holds: quality 2 gives {0.25, 0.75}, while
// -1 and 9 both give the last row, {0.015625, 1.0}.
Populator3::LodFactors Populator3::LodFactorsForQuality(int quality) {
  return quality >= 0 && quality <= 3 ? kLodFactors[quality] : kLodFactors[4];
}

Populator3::Populator3() : areaSize_(1000, 1000), objectSpacingXZ_(10, 10), randomness_(1, 1) {
  variationsHint_.SetParam("do_range", static_cast<unsigned char>(1), nullptr, false);
  variationsHint_.SetParam("min_value", 1, nullptr, false);
  variationsHint_.SetParam("max_value", 100, nullptr, false);
  // Entry i carries the value i, which is also the row of kLodFactors, so the menu and the table
  // must keep the same order.
  for (int i = 0; i < 5; ++i) qualityHint_.SetMenuItemTextAndValue(i, kQualityMenu[i], i);
  lengthHint_.SetParam("max_value", 10000.0, nullptr, false);
  lengthHint_.SetParam("focus_power", 2.0, nullptr, false);
  rotationHint_.SetParam("min_value", 0.0, nullptr, false);
  rotationHint_.SetParam("max_value", 360.0, nullptr, false);
  slopeHint_.SetParam("min_value", 0.0, nullptr, false);
  slopeHint_.SetParam("max_value", 90.0, nullptr, false);
  objectMaker_.SetIsInternal();
  planet_.SetIsHidden();
  clippingCamera_.SetIsHidden();

  // Renames whichever parameter was declared last, so it must directly follow its Param call.
  // Layout hints count as parameters too, and a Gui call in between would take the name instead.
  auto displayName = [this](const char* text) { SetParamDisplayName(NumParams() - 1, text); };

  Gui(G(14));
  Param(previewInstances_, "preview_instances", 0);
  Gui(G(15));
  Param(showBoxInPreview_, "show_b-box_in_preview", 1);
  Gui(G(27));
  displayOptions_.DeclareParams(this);
  displayOptions_.AssignNextPreviewColour();
  Gui(G(28));
  Gui(G(14));
  Gui(G(5));
  Param(showBoxes_, "show_b-boxes", 0);
  Gui(G(5));
  Param(showWireframes_, "show_wireframes", 0);
  Gui(G(15));
  Gui(G(6));
  Gui(G(27));
  Param(objectMaker_, "object_maker", nxString());
  Gui(G(14));
  Param(uniqueVariations_, "unique_variations", 1, &variationsHint_);
  Gui(G(15));
  Param(renderQuality_, "render_quality", 1, &qualityHint_);
  Gui(G(28));
  Gui(G(7));
  GuiTab("Distribution", "distribution_tab");
  Gui(G(27));
  Param(areaCentre_, "area_centre", nxVector(0, 0, 0));
  Param(areaRotation_, "area_rotation", nxVector(0, 0, 0));
  Gui(G(28));
  Gui(G(7));
  Param(areaLengthA_, "area_length_a", 1000.0, &lengthHint_);
  Param(areaLengthB_, "area_length_b", 1000.0, &lengthHint_);
  Gui(G(14));
  Param(objectSpacing_, "object_spacing", 10.0);
  // Holds the same extents as the two lengths above, as one pair. OnParamChanged copies each form
  // to the other, as it does for object_spacing and object_spacing_xz.
  Param(areaSize_, "area_size_xz", nx2Vector(1000, 1000));
  Gui(G(15));
  Param(objectSpacingXZ_, "object_spacing_xz", nx2Vector(10, 10));
  displayName("Object spacing in a,b");
  Param(randomness_, "randomness_xz", nx2Vector(1, 1));
  displayName("Spacing variation in a,b");
  Param(useDensityShader_, "use_density_shader", 0);
  Gui(G(4));
  Gui(G(13));
  Param(densityShader_, "density_shader", nxString());
  Gui(G(0), 5);
  Param(invertDensityShader_, "invert_density_shader", 0);
  Gui(G(1), 5);
  Gui(G(16));
  GuiTab("Terrain", "terrain_tab");
  Param(sitOnTerrain_, "sit_on_terrain", 1);
  Gui(G(4));
  Gui(G(13));
  Param(terrainShader_, "terrain_shader", nxString());
  Param(planet_, "planet", nxString());
  Gui(G(16));
  GuiTab("Object scale", "object_scale_tab");
  Gui(G(27));
  Param(minimumScale_, "minimum_scale", 1.0);
  Param(maximumScale_, "maximum_scale", 1.0);
  Gui(G(28));
  Gui(G(16));
  GuiTab("Object rotation", "object_rotation_tab");
  Gui(G(27));
  Param(minimumYRotation_, "minimum_Y_rotation", 0.0, &rotationHint_);
  Param(maximumYRotation_, "maximum_Y_rotation", 360.0, &rotationHint_);
  Param(leanToTerrainNormal_, "lean_to_terrain_normal", 0);
  Gui(G(0));
  Gui(G(27));
  Param(leanEffect_, "lean_effect", 0.5);
  displayName("Lean effect (0..1)");
  Param(slopeOfMinLean_, "slope_of_min_lean", 45.0, &slopeHint_);
  displayName("Don't lean if slope below");
  Param(slopeOfFullLean_, "slope_of_full_lean", 90.0, &slopeHint_);
  displayName("Reduce lean if slope below");
  Gui(G(28));
  Gui(G(1));
  Gui(G(28));
  Gui(G(16));
  GuiTab("Seed", "seed_tab");
  Gui(G(27));
  Param(seed_, "seed", 0);
  Gui(G(28));
  Gui(G(12));
  Gui(G(4));
  PushButton(randomiseButton_, "randomise_button");
  Gui(G(8));
  Gui(G(7));
  Param(sampleBeforeTransform_, "sample_before_transform", 0);
  displayName("Sample terrain and density shader before moving and rotating area");
  Gui(G(16));
  Param(repopulateEveryFrame_, "repopulate_every_frame", 0);
  Gui(G(10));
  Gui(G(4));
  PushButton(populateButton_, "populate_button");
  Gui(G(8));
  Param(clipToCamera_, "clip_to_camera", 0);
  Gui(G(14));
  Gui(G(13));
  Gui(G(4));
  Param(clippingCamera_, "clipping_camera", nxString());
  Gui(G(15));

  AddGuiAction(std::vector<nxString>{nxString("use_density_shader")},
               std::vector<nxString>{nxString("density_shader")},
               kNxGuiActionBoolActivateDeactivate);
  AddGuiAction(std::vector<nxString>{nxString("sit_on_terrain")},
               std::vector<nxString>{nxString("terrain_shader"), nxString("planet")},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction(std::vector<nxString>{nxString("sit_on_terrain")},
               std::vector<nxString>{nxString("terrain_shader"), nxString("planet")},
               kNxGuiActionBoolActivateDeactivate);
  DeclareTrue("is_populator");

  RendererManager().SetOwningNode(this);
  // The counter is shared by all populators and advances by two, so no two of them use the same
  // id: the first gets 2 and 3, the next 4 and 5.
  shadedBillboardId_ = ms_runningBillboardID + 1;
  wireframeBillboardId_ = ms_runningBillboardID + 2;
  ms_runningBillboardID += 2;
  // Comes after the declarations so that the factors and the area transform are worked out from
  // the default values.
  Setup();
}

Populator3::~Populator3() {
  instanceBlocks_.Free();
  lodRenderers_.clear();
  billboardStates_.clear();
  // Drops only this node's share of the scenes; one that is still held elsewhere lives on until
  // its last holder lets go.
  instanceScenes_.clear();
}

nxBase* Populator3::Resolve(const nxFile& link) const {
  // Resolving caches the target in the link; the value itself does not change.
  return const_cast<nxFile&>(link).CacheLink(true);
}

// The terrain link must come first, since the planet is looked up through it. That lookup is
// called explicitly because OnParamChanged does it only for changes made by the user, and here the
// changer is this node.
bool Populator3::OnFirstCreate() {
  SetParam("terrain_shader", "Compute Terrain", this);
  FindAndLinkToPlanetViaTerrainShader();
  SetParam("seed", nxRandomSeedGuiPushButton::RandomInt(), this, true);
  return true;
}

// Starts at the terrain shader and looks among the nodes it feeds for a planet. If the link
// reaches no shader, or no scene maker of that class is found, the planet parameter keeps its
// value.
void Populator3::FindAndLinkToPlanetViaTerrainShader() {
  auto* shader = dynamic_cast<nxShader*>(Resolve(terrainShader_));
  if (!shader) return;
  nxBase* planet = shader->FindOutputNodeByClass(nxString("planet"), true);
  if (planet && planet->IsTrue("is_scene_maker"))
    SetParam("planet", planet->NameAndPath(), nxWhoSystem);
}

void Populator3::Setup() {
  const LodFactors lod = LodFactorsForQuality(renderQuality_);
  lodSizeFactor_ = lod.sizeFactor;
  lodGrowExponent_ = lod.growExponent;
  const nxVector& r = areaRotation_;
  // The x and z angles enter with reversed sign and y with its own: a rotation of (90, 90, 0)
  // gives about -1.571 for x and 1.571 for y. With no rotation the product below is just the
  // translation to the area's centre.
  const nxTransform<double> rz = nxRotateZ(-r.z * kDegToRad);
  const nxTransform<double> rx = nxRotateX(-r.x * kDegToRad);
  const nxTransform<double> ry = nxRotateY(r.y * kDegToRad);
  areaTransform_ = nxTranslate(areaCentre_) * ((ry * rx) * rz);
  // Only marks the population. The rebuild waits for the next PopulateIfNecessary, so a run of
  // parameter changes costs one rebuild instead of one each.
  needsPopulate_ = true;
}

// Works in stages: copy the value to its paired parameters, adjust switches after a user's edit,
// accept a changed link, then invalidate unless only the preview is affected. Parameters are
// recognised by the address of their field.
void Populator3::OnParamChanged(int index, nxBase* changer) {
  nxSceneMaker::OnParamChanged(index, changer);
  const void* p = ParamPtr(index);

  // The paired writes below name this node as the changer, so the nested calls skip this block.
  // Without the test, area_length_a would set area_size_xz, which would set area_length_a again,
  // without end.
  if (changer != this) {
    if (p == &areaLengthA_) {
      SetParam("area_size_xz", nx2Vector(areaLengthA_, areaSize_.y), this, true);
    } else if (p == &areaLengthB_) {
      SetParam("area_size_xz", nx2Vector(areaSize_.x, areaLengthB_), this, true);
    } else if (p == &objectSpacing_) {
      SetParam("object_spacing_xz", nx2Vector(objectSpacing_, objectSpacing_), this, true);
    } else if (p == &areaSize_) {
      SetParam("area_length_a", areaSize_.x, this, true);
      SetParam("area_length_b", areaSize_.y, this, true);
    } else if (p == &objectSpacingXZ_) {
      // The geometric mean is the side of a square cell of equal area: spacings of 4 and 9 give 6.
      // The pair stays (4, 9), because a change made by this node is not copied back.
      SetParam("object_spacing", std::sqrt(objectSpacingXZ_.x * objectSpacingXZ_.y), this, true);
    } else if (p == &previewInstances_) {
      // Switching on brings up the boxes alone; switching off clears both kinds, so neither stays
      // on under a preview that is off.
      if (previewInstances_) {
        SetParam("show_b-boxes", static_cast<unsigned char>(1), this, true);
      } else {
        SetParam("show_b-boxes", static_cast<unsigned char>(0), this, true);
        SetParam("show_wireframes", static_cast<unsigned char>(0), this, true);
      }
    } else if (p == &showBoxes_ || p == &showWireframes_) {
      // The preview is on while either kind is shown. Turning on wireframes alone does not bring
      // up the boxes, since this write does not reach the branch above.
      const unsigned char on = (showBoxes_ || showWireframes_) ? 1 : 0;
      SetParam("preview_instances", on, this, true);
    }
  }

  // Limited to the user's direct and indirect edits, so links set by code, as in OnFirstCreate,
  // leave the switches as they are.
  if (changer == nxWhoUser || changer == nxWhoUserIndirect) {
    if (p == &densityShader_) {
      // Judged by the link's text, not by the node it reaches, so a name that matches nothing yet
      // still turns the density shader on.
      const bool empty = densityShader_.LinkString().Length() == 0;
      if (!empty && !useDensityShader_) {
        SetParam("use_density_shader", static_cast<unsigned char>(1), nxWhoSystem, false);
      } else if (empty && useDensityShader_) {
        SetParam("use_density_shader", static_cast<unsigned char>(0), nxWhoSystem, false);
      }
    } else if (p == &terrainShader_ && terrainShader_.LinkString().Length() != 0) {
      if (!sitOnTerrain_)
        SetParam("sit_on_terrain", static_cast<unsigned char>(1), nxWhoSystem, false);
      // Looks for a planet only when the link reaches none, so a planet already chosen survives a
      // change of terrain shader.
      if (!Resolve(planet_)) FindAndLinkToPlanetViaTerrainShader();
    }
  }

  // A link that still names the node it named before changes nothing about the population.
  bool unchangedLink = false;
  if (ParamType(index) == kNxParamFile) {
    auto* link = static_cast<nxFile*>(ParamPtr(index));
    // The link is resolved first so that the comparison uses the node it reaches now. If that node
    // is new it is accepted, and becomes the one the next change is compared with.
    Resolve(*link);
    if (link->IsLinkedNodeEqualToAccepted()) {
      unchangedLink = true;
    } else {
      link->AcceptChange();
    }
  }

  if (p == &objectMaker_) {
    nxBase* maker = Resolve(objectMaker_);
    int modeIndex = 0;
    // FindParam sets modeIndex to the parameter's position. Makers without a population mode are
    // left alone.
    if (maker && maker->FindParam(modeIndex, "population_mode"))
      maker->SetParam(modeIndex, 1, this, true);
  }

  // These affect only how the population is drawn, so changing them must not cost a rebuild. The
  // node's name is compared as text because this class has no field for it.
  const bool previewOnly = ParamName(index) == "name" || p == &previewInstances_ ||
                           p == &showBoxes_ || p == &showWireframes_ || p == &showBoxInPreview_ ||
                           displayOptions_.IsThisYourParam(index);
  if (!previewOnly && !unchangedLink) Setup();

  displayOptions_.HandleParamChanged(this, index, changer);
}

void Populator3::OnDependencyParamChanged(nxBase* origin, int index, nxBase* via, nxBase* changer) {
  // Without an origin the name is empty and matches none of the names below.
  const nxString name = origin ? origin->ParamName(index) : nxString();
  // A linked object's switch is "show_wireframe", the populator's own "show_wireframes".
  const bool previewOnly = name == "show_b-box_in_preview" || name == "show_wireframe" ||
                           name == "show_wireframes" ||
                           apPreviewDisplayOptions::IsThisYourParamByName(name);
  if (!previewOnly) {
    nxBase* planet = Resolve(planet_);
    // Changes that merely pass through the planet from a node behind it are ignored, while a
    // change to one of the planet's own parameters, where origin is the planet, still invalidates
    // the population.
    const bool throughPlanet = via && via == planet && origin != planet;
    // The camera matters only while clipping is on; with clip_to_camera off, moving it keeps the
    // population valid.
    const bool throughUnusedCamera = !clipToCamera_ && via && via == Resolve(clippingCamera_);
    if (!throughPlanet && !throughUnusedCamera) Setup();
  }
  // The base class is told of every change, including those that leave the population valid.
  nxBase::OnDependencyParamChanged(origin, index, via, changer);
}

// The first message rebuilds only if something has changed since the last population. The second
// marks the population invalid beforehand, which forces the rebuild at once.
void Populator3::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  if (message.GetMessageID() == kPopulateNowMessage) {
    PopulateIfNecessary();
  } else if (message.GetMessageID() == kClearPopulationMessage) {
    needsPopulate_ = true;
    PopulateIfNecessary();
  }
}

nxBase* Populator3_create() { return CreateNode<Populator3>(); }
void Populator3_destroy(nxBase* node) { DestroyNode(node); }
