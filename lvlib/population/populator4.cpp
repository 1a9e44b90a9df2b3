// Populator4: parameters, buttons, reactions to changes and messages, the instance store.
#include "lvlib/population/populator4.h"

#include <algorithm>
#include <cstring>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_action.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "ovmessenger/message.h"

namespace {

// Layout hints are given by number throughout DeclareParams; this only converts the type.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

constexpr double kDegreesToRadians = 0.017453292519943278;

// Level of detail per "render_quality": distance factor and exponent; the last row serves every
// other value.
struct LodRow {
  double distanceFactor;
  double exponent;
};
// Rows are in the order of the quality menu filled in the constructor, 0 to 4. Each distance
// factor is a quarter of the one before.
constexpr LodRow kLodTable[] = {
    {4.0, 0.5}, {1.0, 0.5}, {0.25, 0.75}, {0.0625, 1.0}, {0.015625, 1.0},
};

// Parameters whose change leaves the instances as they are.
const char* const kNoPopulationParams[] = {
    "name",
    "preview_instances",
    "show_b-boxes",
    "show_wireframes",
    "show_b-box_in_preview",
    "show_deleted_instances",
};

// OnChildParamChanged recognises the cache settings child by this registered class name.
constexpr char kCacheSettingsClass[] = "populator_v4_cache_settings";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buttons

Populator4_RandomiseButton::Populator4_RandomiseButton() { text_ = "Random Seed"; }
// The new seed goes through SetParam, so OnParamChanged sees it and marks the population as out of
// date. Nothing is populated here.
void Populator4_RandomiseButton::OnClick() {
  if (node_)
    node_->SetParam("seed", nxRandomSeedGuiPushButton::RandomInt(), nxWhoUserIndirect, true);
}

Populator4_CalculateButton::Populator4_CalculateButton() { text_ = "Populate Now"; }
// The cast also gives null for a null node or one of another class, and the click then does
// nothing.
void Populator4_CalculateButton::OnClick() {
  if (auto* node = dynamic_cast<Populator4*>(node_)) node->PopulateNow();
}

Populator4_ResetAllModificationsButton::Populator4_ResetAllModificationsButton() {
  text_ = "Reset Modified";
}
Populator4_ResetDeletedButton::Populator4_ResetDeletedButton() { text_ = "Restore Deleted"; }
Populator4_StartEditingButton::Populator4_StartEditingButton() { text_ = "Start Editing"; }
Populator4_FinishEditingButton::Populator4_FinishEditingButton() { text_ = "Stop Editing"; }
Populator4_CacheSettingsButton::Populator4_CacheSettingsButton() { text_ = "Cache Settings..."; }

// ---------------------------------------------------------------------------------------------
// Redraw locker

Populator4RedrawLocker::Populator4RedrawLocker(Populator4* node) : node_(node) {
  if (!node_) return;
  previous_ = node_->IsChanging();
  // The flag is set before the parent is told, so whatever the parent does in response already
  // finds the node changing.
  node_->SetChanging(true);
  if (nxBase* parent = node_->Parent())
    parent->PreChildStateChange(node_, "Populator 4 is changing. Via Populator4RedrawLocker");
}

Populator4RedrawLocker::~Populator4RedrawLocker() {
  if (node_) node_->SetChanging(previous_);
}

// ---------------------------------------------------------------------------------------------
// Construction

Populator4::Populator4() {
  Populator4Settings& s = settings_;
  s.objectMaker.SetIsInternal();
  s.colourFunction.SetIsInternal();
  s.luminosityFunction.SetIsInternal();
  s.terrainShader.SetIsHidden();
  s.planet.SetIsHidden();
  s.objectToSitOn.SetIsHidden();
  s.clippingCamera.SetIsHidden();
  s.instanceCacheFilenameToRead.SetIsHidden();

  colourInfoHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(3));
  numInstancesHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(1));
  resetModifiedSeparatorHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(4));
  modifiedInstancesHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(1));
  deletedSeparatorHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(4));
  deletedInstancesHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(1));

  // The handler keeps a pointer to a node still under construction, so its own constructor should
  // not rely on parameters, which do not exist yet.
  previewHandler_ = std::make_unique<Populator4PreviewHandler>(this);
  DeclareTrue("is_populator");

  uniqueVariationsHint_.SetParam("do_range", static_cast<unsigned char>(1), this, true);
  uniqueVariationsHint_.SetParam("min_value", 1, this, true);
  uniqueVariationsHint_.SetParam("max_value", 100, this, true);
  static const char* const kQualities[] = {"Low quality (fastest)", "Medium quality",
                                           "High quality", "Very high quality",
                                           "Ultra quality (slowest)"};
  // The menu values are the indexes into kLodTable, so the two lists have to keep the same order.
  for (int i = 0; i < 5; ++i) renderQualityHint_.SetMenuItemTextAndValue(i, kQualities[i], i);
  yRotationHint_.SetParam("min_value", 0.0, this, true);
  yRotationHint_.SetParam("max_value", 360.0, this, true);
  areaLengthHint_.SetParam("max_value", 10000.0, this, true);
  areaLengthHint_.SetParam("focus_power", 2.0, this, true);
  slopeHint_.SetParam("min_value", 0.0, this, true);
  slopeHint_.SetParam("max_value", 90.0, this, true);
  colourMultiplierHint_.SetParam("min_value", 0.0, this, true);
  colourMultiplierHint_.SetParam("max_value", 4.0, this, true);
  colourMultiplierHint_.SetParam("focus_power", 2.0, this, true);

  DeclareParams();
  // Fills in the level of detail and the area transform for the default settings and asks for a
  // first population.
  InvalidatePopulation();
}

// The calls run in the order of the panel, and hints are mixed in between the parameters, so
// moving a Param line without its hints changes the layout. The names are also the keys used by
// SetParam, the GUI actions and kNoPopulationParams; a renamed parameter has to be renamed there
// too.
void Populator4::DeclareParams() {
  Populator4Settings& s = settings_;
  // The helpers below act on the parameter declared last, so a label or unsaved call must come
  // straight after its Param.
  auto last = [this]() { return NumParams() - 1; };
  auto label = [this, last](const char* text) { SetParamDisplayName(last(), text); };
  auto unsaved = [this, last]() { SetParamShouldBeSaved(last(), false); };

  Gui(G(14));
  Param(s.previewInstances, "preview_instances", 0);
  Gui(G(15));
  Param(s.showBoxInPreview, "show_b-box_in_preview", 1);
  Gui(G(27));
  // The display options declare parameters of their own on this node. OnParamChanged asks
  // IsThisYourParam to tell them apart, and they cause no new population.
  displayOptions_.DeclareParams(this);
  displayOptions_.AssignNextPreviewColour();
  Gui(G(28));
  Gui(G(14));
  Gui(G(5));
  Param(s.showBoxes, "show_b-boxes", 0);
  Gui(G(5));
  Param(s.showWireframes, "show_wireframes", 0);
  Gui(G(15));
  Gui(G(6));
  Gui(G(27));
  Param(s.objectMaker, "object_maker", nxString());
  Gui(G(14));
  Param(s.uniqueVariations, "unique_variations", 1, &uniqueVariationsHint_);
  Gui(G(15));
  Param(s.renderQuality, "render_quality", 1, &renderQualityHint_);
  Gui(G(28));
  Gui(G(7));

  GuiTab("Distribution", "distribution_tab");
  Gui(G(27));
  Param(s.areaCentre, "area_centre", nxVector(0, 0, 0));
  Param(s.areaRotation, "area_rotation", nxVector(0, 0, 0));
  Gui(G(28));
  Gui(G(7));
  Param(s.areaLengthA, "area_length_a", 1000.0, &areaLengthHint_);
  Param(s.areaLengthB, "area_length_b", 1000.0, &areaLengthHint_);
  Param(s.objectSpacing, "object_spacing_xz", nx2Vector(10, 10));
  label("Object spacing in a,b");
  Param(s.randomness, "randomness_xz", nx2Vector(1, 1));
  label("Spacing variation in a,b");
  Param(s.useDensityShader, "use_density_shader", 0);
  Gui(G(4));
  Gui(G(13));
  Param(s.densityShader, "density_shader", nxString());
  for (int i = 0; i < 5; ++i) Gui(G(0));
  Param(s.invertDensityShader, "invert_density_shader", 0);
  for (int i = 0; i < 5; ++i) Gui(G(1));
  Gui(G(16));

  GuiTab("Anchor", "terrain_tab");
  Gui(G(23));
  // Of the three anchors only this one starts at 1, which gives the radio group declared below
  // exactly one active choice.
  Param(s.sitOnTerrain, "sit_on_terrain", 1);
  Gui(G(4));
  Gui(G(13));
  Param(s.terrainShader, "terrain_shader", nxString());
  Param(s.planet, "planet", nxString());
  Gui(G(7));
  Param(s.sitOnObject, "sit_on_object", 0);
  Gui(G(4));
  Gui(G(13));
  Param(s.objectToSitOn, "object_to_sit_on", nxString());
  Gui(G(7));
  Gui(G(7));
  Param(s.freeFloating, "free_floating", 0);
  Gui(G(24));
  Gui(G(16));

  GuiTab("Scale", "object_scale_tab");
  Gui(G(27));
  Param(s.minimumScale, "minimum_scale", 1.0);
  Param(s.maximumScale, "maximum_scale", 1.0);
  Gui(G(28));
  Gui(G(16));

  GuiTab("Rotation", "object_rotation_tab");
  Gui(G(27));
  Param(s.minimumYRotation, "minimum_Y_rotation", 0.0, &yRotationHint_);
  Param(s.maximumYRotation, "maximum_Y_rotation", 360.0, &yRotationHint_);
  Param(s.leanToTerrainNormal, "lean_to_terrain_normal", 0);
  label("Lean to terrain/object normal");
  Gui(G(0));
  Gui(G(27));
  Param(s.leanEffect, "lean_effect", 0.5);
  label("Lean effect (0..1)");
  Param(s.slopeOfMinLean, "slope_of_min_lean", 45.0, &slopeHint_);
  label("Don't lean if slope below");
  Param(s.slopeOfFullLean, "slope_of_full_lean", 90.0, &slopeHint_);
  label("Reduce lean if slope below");
  Gui(G(28));
  Gui(G(1));
  Gui(G(28));
  Gui(G(16));

  GuiTab("Colour", "colour_tab");
  Gui(G(30));
  Param(s.colourInfo, "colour_info",
        nxString("These functions will affect the object's Default Shaders."), &colourInfoHint_);
  // The text is fixed and only shown, so there is no use in saving it.
  unsaved();
  Gui(G(7));
  Param(s.tintDiffuseColour, "tint_diffuse_colour", 0);
  Gui(G(4));
  Gui(G(13));
  Param(s.colourFunction, "colour_function", nxString());
  Param(s.tintLuminosity, "tint_luminosity", 0);
  Gui(G(4));
  Gui(G(13));
  Param(s.luminosityFunction, "luminosity_function", nxString());
  Gui(G(7));
  Param(s.diffuseColourMultiplier, "diffuse_colour_multiplier", 1.0, &colourMultiplierHint_);
  Param(s.luminosityMultiplier, "luminosity_multiplier", 1.0, &colourMultiplierHint_);
  Gui(G(16));

  GuiTab("Seed", "seed_tab");
  Gui(G(27));
  // A new node gets a random seed in OnFirstCreate; this 0 is the value before that.
  Param(s.seed, "seed", 0);
  Gui(G(28));
  Gui(G(12));
  Gui(G(4));
  PushButton(randomiseButton_, "randomise_button");
  Gui(G(8));
  Gui(G(7));
  Param(s.sampleBeforeTransform, "sample_before_transform", 0);
  label("Sample terrain and density shader before moving and rotating area");
  Gui(G(16));

  GuiTab("Editing", "editing_tab");
  Gui(G(30));
  // The counts in this tab are texts derived from the instances. They are written by
  // UpdateNumInstancesInfo and UpdateEditingInfo and are left out of the saved scene.
  Param(s.numInstancesInfo, "num_instances_info", nxString("0"), &numInstancesHint_);
  label("Total instances:");
  unsaved();
  Param(s.resetModifiedSeparator, "editing_reset_modified_separator",
        nxString("Modified Instances"), &resetModifiedSeparatorHint_);
  Gui(G(30));
  Param(s.modifiedInstancesInfo, "modified_instances_info", nxString("0"), &modifiedInstancesHint_);
  label("Num. modified instances:");
  unsaved();
  Param(s.highlightModifiedInstances, "highlight_modified_instances", 0);
  Gui(G(4));
  Gui(G(12));
  PushButton(resetModificationsButton_, "reset_modifications");
  Gui(G(8));
  Param(s.deletedSeparator, "editing_deleted_separator", nxString("Deleted Instances"),
        &deletedSeparatorHint_);
  Gui(G(30));
  Param(s.deletedInstancesInfo, "deleted_instances_info", nxString("0"), &deletedInstancesHint_);
  label("Num. deleted instances:");
  unsaved();
  Param(s.showDeletedInstances, "show_deleted_instances", 0);
  Gui(G(4));
  Gui(G(12));
  PushButton(resetDeletedButton_, "reset_deleted");
  Gui(G(8));
  Gui(G(6));
  Gui(G(2));
  Gui(G(0), 2);
  PushButton(startEditingButton_, "start_editing");
  Gui(G(3));
  Gui(G(5));
  PushButton(finishEditingButton_, "finished_editing");
  Gui(G(8));
  Gui(G(16));

  Param(s.repopulateEveryFrame, "repopulate_every_frame", 0);
  Gui(G(10));
  Gui(G(4));
  PushButton(populateButton_, "populate_button");
  Gui(G(8));
  Param(s.clipToCamera, "clip_to_camera", 0);
  Gui(G(14));
  Gui(G(13));
  Gui(G(4));
  Param(s.clippingCamera, "clipping_camera", nxString());
  Gui(G(15));
  // This and the file name below are also set from the cache settings child, in
  // OnChildParamChanged.
  Param(s.useInstanceCache, "use_instance_cache", 0);
  Gui(G(5));
  PushButton(cacheSettingsButton_, "cache_settings_button");
  Gui(G(14));
  Param(s.instanceCacheFilenameToRead, "instance_cache_filename_to_read", nxString());

  AddGuiAction({"use_density_shader"}, {"density_shader"}, kNxGuiActionBoolActivateDeactivate);
  // Two actions of different kinds on the same parameters: one enables or disables them, the next
  // activates or deactivates them. The object anchor below gets the same pair.
  AddGuiAction({"sit_on_terrain"}, {"terrain_shader", "planet"}, kNxGuiActionBoolEnableDisable);
  AddGuiAction({"sit_on_terrain"}, {"terrain_shader", "planet"},
               kNxGuiActionBoolActivateDeactivate);
  AddGuiAction({"sit_on_object"}, {"object_to_sit_on"}, kNxGuiActionBoolEnableDisable);
  AddGuiAction({"sit_on_object"}, {"object_to_sit_on"}, kNxGuiActionBoolActivateDeactivate);
  // The three switches are both the sources and the targets, so turning one on can turn the others
  // off.
  AddGuiAction({"sit_on_terrain", "sit_on_object", "free_floating"},
               {"sit_on_terrain", "sit_on_object", "free_floating"}, kNxGuiActionRadioGroup);
  AddGuiAction({"tint_diffuse_colour"}, {"colour_function"}, kNxGuiActionBoolActivateDeactivate);
  AddGuiAction({"tint_luminosity"}, {"luminosity_function"}, kNxGuiActionBoolActivateDeactivate);
}

// Releases the members in a chosen order instead of the reverse of their declaration. The preview
// handler, which points back at this node, goes before the variations and instance blocks.
Populator4::~Populator4() {
  customText_ = nxString();
  tileBoxes_.clear();
  idToSlot_.clear();
  modified_.clear();
  deleted_.clear();
  selection_.clear();
  previewHandler_.reset();
  variations_.clear();
  blocks_.clear();
}

// The changes are made in the name of this node and not of the user, so OnParamChanged does not
// link the planet by itself. That is why the link is made explicitly, after the shader it is found
// through.
bool Populator4::OnFirstCreate() {
  SetParam("terrain_shader", nxString("Compute Terrain"), this);
  LinkPlanetFromTerrainShader();
  SetParam("seed", nxRandomSeedGuiPushButton::RandomInt(), this, true);
  return true;
}

nxPreviewHandler* Populator4::PreviewHandler() { return previewHandler_.get(); }

// ---------------------------------------------------------------------------------------------
// Changes

void Populator4::InvalidatePopulation() {
  // The conversion to unsigned turns a negative quality into a very large number, so the one min
  // handles both ends: -1 and 7 both give row 4.
  const unsigned quality = static_cast<unsigned>(settings_.renderQuality);
  const LodRow& row = kLodTable[std::min<unsigned>(quality, 4u)];
  lodDistanceFactor_ = row.distanceFactor;
  lodExponent_ = row.exponent;

  // Angles are in degrees; x and z enter negated while y keeps its sign. The factors do not
  // commute, so another order would place the area differently.
  const nxVector& r = settings_.areaRotation;
  areaTransform_ = nxTranslate(settings_.areaCentre) * nxRotateY(r.y * kDegreesToRadians) *
                   nxRotateX(-r.x * kDegreesToRadians) * nxRotateZ(-r.z * kDegreesToRadians);
  // Only a mark. The work is done when PopulateIfNecessary next runs, so several changes in a row
  // cost one population.
  needsPopulation_ = true;
}

// Compares names, so an entry in the list that does not match a declared parameter exactly has no
// effect.
bool Populator4::IsNoPopulationParam(int index) const {
  const nxString name = ParamName(index);
  for (const char* n : kNoPopulationParams)
    if (name == nxString(n)) return true;
  return false;
}

// Runs for each parameter change, in fixed steps: let the switches follow a link the user set,
// accept a changed link, refresh what is derived from links, then decide whether the instances are
// out of date.
void Populator4::OnParamChanged(int index, nxBase* changer) {
  nxSceneMaker::OnParamChanged(index, changer);
  Populator4Settings& s = settings_;
  // Parameters are recognised by the address of their member, so declaring them in another order
  // does not disturb the comparisons below.
  const void* member = ParamPtr(index);

  // Only the user's changes move the switches. The follow-up changes are made as nxWhoSystem; they
  // come back through this method but skip this block, so it cannot call itself in circles.
  if (changer == nxWhoUser || changer == nxWhoUserIndirect) {
    auto follow = [this](const char* name, unsigned char current, bool on) {
      const unsigned char value = on ? 1 : 0;
      // A switch that already has the right value is not set again, which spares a nested round of
      // change handling.
      if (current != value) SetParam(name, value, nxWhoSystem, true);
    };
    if (member == &s.densityShader) {
      // Follows in both directions: setting a shader turns the switch on, clearing it turns the
      // switch off. The two tint switches work the same way.
      follow("use_density_shader", s.useDensityShader, s.densityShader.LinkString().Length() > 0);
    } else if (member == &s.terrainShader) {
      // An anchor is only ever turned on here. Clearing the link leaves the switch as it is, so
      // the radio group keeps its active choice.
      if (s.terrainShader.LinkString().Length() > 0) {
        follow("sit_on_terrain", s.sitOnTerrain, true);
        // A planet that is already linked is kept; only an empty link is filled in from the
        // shader.
        if (s.planet.LinkedNode(true) == nullptr) LinkPlanetFromTerrainShader();
      }
    } else if (member == &s.objectToSitOn) {
      if (s.objectToSitOn.LinkString().Length() > 0) follow("sit_on_object", s.sitOnObject, true);
    } else if (member == &s.colourFunction) {
      follow("tint_diffuse_colour", s.tintDiffuseColour,
             s.colourFunction.LinkString().Length() > 0);
    } else if (member == &s.luminosityFunction) {
      follow("tint_luminosity", s.tintLuminosity, s.luminosityFunction.LinkString().Length() > 0);
    }
  }

  // A link can be reported as changed while it still leads to the node accepted before. Such a
  // report must not throw the instances away.
  bool unchangedLink = false;
  if (ParamType(index) == kNxParamFile) {
    auto* link = static_cast<nxFile*>(ParamPtr(index));
    if (link->IsNodeLink()) {
      if (!link->IsLinkedNodeEqualToAccepted())
        link->AcceptChange();
      else
        unchangedLink = true;
    }
  }

  bool tint = false;
  if (member == &s.colourFunction) {
    // The shader pointer is looked up again at each change of the link. It becomes null when the
    // link is empty or leads to something that is no shader.
    diffuseTintShader_ = dynamic_cast<nxShader*>(s.colourFunction.LinkedNode(true));
    tint = true;
  } else if (member == &s.luminosityFunction) {
    luminosityTintShader_ = dynamic_cast<nxShader*>(s.luminosityFunction.LinkedNode(true));
    tint = true;
  }
  if (member == &s.objectMaker) {
    if (nxBase* maker = s.objectMaker.LinkedNode(true)) {
      // FindParam fills in the index. An object maker without a "population_mode" is left alone.
      int modeIndex = 0;
      if (maker->FindParam(modeIndex, "population_mode")) maker->SetParam(modeIndex, 1, this, true);
    }
  }

  // A new population is needed unless one of the four exceptions holds. A new seed passes them all
  // and marks the instances; "show_wireframes" is in the list and a tint function sets tint, so
  // both leave them.
  if (!IsNoPopulationParam(index) && !unchangedLink && !tint &&
      !displayOptions_.IsThisYourParam(index))
    InvalidatePopulation();
  displayOptions_.HandleParamChanged(this, index, changer);
}

// Handles a change in a node that this one depends on. origin is the node that changed and via the
// direct dependency through which the news arrived; the two are equal when the dependency itself
// changed.
void Populator4::OnDependencyParamChanged(nxBase* origin, int index, nxBase* via, nxBase* changer) {
  const nxString name = origin ? origin->ParamName(index) : nxString();
  // Display switches of other nodes do not affect where instances stand.
  const bool ignored = name == nxString("show_b-box_in_preview") ||
                       name == nxString("show_wireframe") ||
                       apPreviewDisplayOptions::IsThisYourParamByName(name);
  if (!ignored) {
    nxBase* planet = settings_.planet.LinkedNode(true);
    // A change in the planet itself repopulates, but one in a node behind it that merely arrives
    // through the planet does not.
    const bool fromBeyondPlanet = origin != via && via != nullptr && via == planet;
    // A linked camera counts only while clipping is on. Without the null test, a null via would
    // equal an empty camera link and the change would be wrongly ignored.
    const bool throughIdleCamera = via != nullptr &&
                                   via == settings_.clippingCamera.LinkedNode(true) &&
                                   !settings_.clipToCamera;
    if (!fromBeyondPlanet && !throughIdleCamera) InvalidatePopulation();
  }
  nxBase::OnDependencyParamChanged(origin, index, via, changer);
}

void Populator4::OnChildParamChanged(nxBase* child, int index, nxBase* changer) {
  nxBase::OnChildParamChanged(child, index, changer);
  // Other children have no settings to copy here.
  if (!child || child->RegisteredClassName() != nxString(kCacheSettingsClass)) return;
  const nxString name = child->ParamName(index);
  if (name == nxString("use_instance_cache")) {
    unsigned char value = 0;
    // Copied only if the child could deliver the value. The change is made in the name of this
    // node, so it does not count as the user's.
    if (child->GetParam(index, value, nullptr)) SetParam("use_instance_cache", value, this, true);
  } else if (name == nxString("instance_cache_filename_to_read")) {
    nxFile value;
    if (child->GetParam(index, value, nullptr))
      SetParam("instance_cache_filename_to_read", value, this);
  }
}

// Lets scenes with older parameter names load. Returning true for a dropped name reports it as
// handled although nothing is stored.
bool Populator4::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  if (std::strcmp(name, "object_spacing") == 0 || std::strcmp(name, "area_size_xz") == 0)
    return true;  // older forms of the spacing and area, no longer read
  // An alias: the call repeats once with the present name, which matches none of the tests above
  // and goes on to the base class.
  if (std::strcmp(name, "instance_cache_file_to_read") == 0)
    return SetParamFromString("instance_cache_filename_to_read", text, changer);
  return nxBase::SetParamFromString(name, text, changer);
}

// Searches from the terrain shader for a node of class "planet" and links it by its path. Without
// a shader, or if the node found is no scene maker, the present link stays.
void Populator4::LinkPlanetFromTerrainShader() {
  auto* shader = dynamic_cast<nxShader*>(settings_.terrainShader.LinkedNode(true));
  if (!shader) return;
  nxBase* planet = shader->FindOutputNodeByClass("planet", true);
  if (planet && dynamic_cast<nxSceneMaker*>(planet))
    SetParam("planet", planet->NameAndPath(), nxWhoSystem);
}

// The first message populates only if something has changed since the last time; the second goes
// through PopulateNow and forces it.
void Populator4::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  if (message.GetMessageID() == kPopulateNowMessage)
    PopulateIfNecessary();
  else if (message.GetMessageID() == kClearPopulationMessage)
    PopulateNow();
  (void)sender;
}

// The cache is switched off through SetParam so that the panel and OnParamChanged learn of it. The
// flag is still set by hand, because with the cache already off no parameter changes and nothing
// else would mark the population.
bool Populator4::PopulateNow() {
  if (settings_.useInstanceCache)
    SetParam("use_instance_cache", static_cast<unsigned char>(0), this, true);
  needsPopulation_ = true;
  return PopulateIfNecessary();
}

void Populator4::UpdateNumInstancesInfo() {
  nxString text;
  text.SetInt(instanceCount_, "%d");
  SetParam("num_instances_info", text, this);
}

void Populator4::UpdateEditingInfo() {
  int modified = 0;
  // An instance both modified and deleted counts only as deleted: with 4 and 7 modified and 7 and
  // 9 deleted, the texts read 1 and 2. Records that are null or no longer modified are left out.
  for (const auto& [id, record] : modified_)
    if (!deleted_.count(id) && record && record->IsModified()) ++modified;
  nxString text;
  text.SetInt(modified, "%d");
  SetParam("modified_instances_info", text, this);
  text.SetInt(static_cast<int>(deleted_.size()), "%d");
  SetParam("deleted_instances_info", text, this);
}

// ---------------------------------------------------------------------------------------------
// Instance store

Populator4Grid Populator4::Grid() const {
  // Worked out afresh from the present settings, so after a change it can differ from the grid the
  // stored instances were made with.
  return Populator4Grid::FromArea(settings_.areaLengthA, settings_.areaLengthB,
                                  settings_.objectSpacing.x, settings_.objectSpacing.y);
}

// Splits the slot into a block and a place within it: with blocks of 65,536, slot 70,000 is record
// 4,464 of block 1. Gives null for any slot without a record, including the -1 that SlotOfId
// returns. The pointer is good until the blocks are released.
const Populator4Instance* Populator4::InstanceAtSlot(int32_t slot) const {
  if (slot < 0 || slot >= instanceCount_) return nullptr;
  const uint32_t s = static_cast<uint32_t>(slot);
  if (s / kBlockSize >= blocks_.size() || !blocks_[s / kBlockSize]) return nullptr;
  return &blocks_[s / kBlockSize][s % kBlockSize];
}

Populator4Instance* Populator4::InstanceAtSlot(int32_t slot) {
  // Reuses the checks of the const version; the cast takes away only the const that this call
  // added.
  return const_cast<Populator4Instance*>(
      static_cast<const Populator4*>(this)->InstanceAtSlot(slot));
}

// -1 means that the id is not in the map, not that no such instance exists:
// IndexPendingInstanceIds enters just the selected, deleted and current ones.
int32_t Populator4::SlotOfId(uint32_t id) const {
  const auto it = idToSlot_.find(id);
  return it == idToSlot_.end() ? -1 : it->second;
}

// The count has to be reset along with the blocks, since InstanceAtSlot uses it as its first
// limit. Pointers to records are invalid afterwards.
void Populator4::ReleaseInstanceStore() {
  idToSlot_.clear();
  tileBoxes_.clear();
  blocks_.clear();
  instanceCount_ = 0;
}

// Makes a table of empty blocks, each allocated at its first write. The table does not grow later,
// so a slot must lie below kNumBlocks times kBlockSize.
void Populator4::NewBlockTable() {
  blocks_.clear();
  blocks_.resize(kNumBlocks);
}

// Needs a table from NewBlockTable and 0 <= slot < end. The first write to a block fixes its size,
// so end must not grow between writes to the same block. A written record stays invisible to
// InstanceAtSlot until the instance count covers it.
Populator4Instance* Populator4::SlotForWriting(int32_t slot, int32_t end) {
  const uint32_t s = static_cast<uint32_t>(slot);
  std::unique_ptr<Populator4Instance[]>& block = blocks_[s / kBlockSize];
  // Records are read only below the instance count: a block of a small population holds that
  // many, not 65,536 (7.7 MB to clear, more than its placement takes).
  const uint32_t first = s - s % kBlockSize;
  // With end = 70,000 and slot 69,999, first is 65,536 and the block gets 4,464 records; block 0
  // gets the full 65,536.
  const uint32_t room = std::min<uint32_t>(kBlockSize, static_cast<uint32_t>(end) - first);
  if (!block) block.reset(new Populator4Instance[room]);
  return &block[s % kBlockSize];
}

void Populator4::ExpandTileBoundingBox(uint32_t tile, const nxBoundingBox& box) {
  // A tile outside the table is ignored, so the table must have its size before boxes are added.
  if (tile >= tileBoxes_.size()) return;
  tileBoxes_[tile].Widen(box);
}

// Enters the ids that came with a loaded deleted set into the map, once there are instances to
// find them in. With no instances yet it returns with the flag still set, so a later call tries
// again.
void Populator4::IndexPendingInstanceIds() {
  if (!deletedSetLoaded_ || instanceCount_ <= 0) return;
  std::set<uint32_t> wanted = selection_;
  wanted.insert(deleted_.begin(), deleted_.end());
  // An id of 0 stands for no current instance.
  if (currentId_ != 0) wanted.insert(currentId_);
  // The walk visits each instance, so it is skipped when no id is wanted.
  if (!wanted.empty()) {
    for (int32_t slot = 0; slot < instanceCount_; ++slot) {
      const Populator4Instance* record = InstanceAtSlot(slot);
      // emplace keeps an entry that is already there, so the first slot found for an id stays.
      if (record && wanted.count(record->id)) idToSlot_.emplace(record->id, slot);
    }
  }
  deletedSetLoaded_ = false;
}

// Only records the ids and marks the population; the stored records are untouched here. The info
// texts are updated after the insertion because they count the set.
void Populator4::DeleteInstances(const std::set<uint32_t>& ids) {
  deleted_.insert(ids.begin(), ids.end());
  needsPopulation_ = true;
  UpdateEditingInfo();
  nxRequest3DPreviewUpdate();
}

// Ids that are not in the deleted set are passed over. Like a deletion, this only marks the
// population and asks for a new preview.
void Populator4::UndeleteInstances(const std::set<uint32_t>& ids) {
  // Erasing while walking the deleted set itself would break the walk.
  if (&ids == &deleted_)
    deleted_.clear();
  else
    for (uint32_t id : ids) deleted_.erase(id);
  needsPopulation_ = true;
  UpdateEditingInfo();
  nxRequest3DPreviewUpdate();
}

// ---------------------------------------------------------------------------------------------
// Instances as particles

int Populator4::InstanceSceneIndex(const nxParticle& particle) {
  const Populator4Instance* record = InstanceAtSlot(particle.instance);
  // The empty case must return before the clamp, whose upper limit would otherwise be -1, below
  // its lower one.
  if (!record || variations_.empty()) return 0;
  // A stored variation can exceed the scenes at hand: variation 7 with three scenes gives 2.
  return std::clamp<int>(record->variation, 0, static_cast<int>(variations_.size()) - 1);
}

// Null when there are no variations; too large an index gives the last one, in line with
// InstanceSceneIndex. The caller shares ownership, so the scene survives a later clearing of the
// list.
std::shared_ptr<nxScene> Populator4::InstanceScene(unsigned long index) {
  if (variations_.empty()) return nullptr;
  return variations_[std::min<unsigned long>(index, variations_.size() - 1)];
}

// A particle whose slot has no record gets a default transform.
nxTransform<double> Populator4::InstanceTransform(const nxParticle& particle) {
  const Populator4Instance* record = InstanceAtSlot(particle.instance);
  return record ? TransformOf(*record) : nxTransform<double>();
}

// The box was stored with the instance, so nothing is computed from the object here. A particle
// with instance -1, or with a slot that no longer has a record, gets a default box.
nxBoundingBox Populator4::ParticleBoundingBox(nxParticle& particle) {
  const Populator4Instance* record =
      particle.instance == -1 ? nullptr : InstanceAtSlot(particle.instance);
  if (!record) return nxBoundingBox();
  return nxBoundingBox(nxVector(record->boxMin[0], record->boxMin[1], record->boxMin[2]),
                       nxVector(record->boxMax[0], record->boxMax[1], record->boxMax[2]));
}
