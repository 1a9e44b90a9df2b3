// The default shader's parameters, image children, legacy names, shading and displacement.
#include "plugins/corenodes/surfaces/default_shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/registration/param_helpers.h"
#include "plugins/corenodes/surfaces/reflective_shader.h"

namespace {

// Lets the constructor pass raw hint numbers. In the parameter list the entries numbered 0 and 1
// balance within a tab: the roughness tab puts in 1 + 4 + 3 of the first and 8 of the second, so
// adding one kind means adjusting the other's count.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

bool IsZero(const nxFCol& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }

// Compares pointers, not names: the changer has to be one of these two library objects. Calls made
// with this shader itself as the changer therefore do not count as the user's.
bool ByUser(nxBase* changer) { return changer == nxWhoUser || changer == nxWhoUserIndirect; }

// The colour of a linked function, or white without one.
nxFCol FunctionColour(const nxShaderLink& link, nxShadingInterface& si) {
  nxShader* fn = Linked(link);
  return fn ? fn->FColValue(si) : nxFCol(1.0f, 1.0f, 1.0f);
}

// Multiplies c by the function's and the child's colours where they exist.
void Modulate(nxFCol& c, const nxShaderLink& link, nxShader* child, nxShadingInterface& si) {
  // Works in place, and with neither source c keeps its value. Callers test c for black first,
  // since a black c stays black and the evaluations would be wasted.
  if (nxShader* fn = Linked(link)) c = c * fn->FColValue(si);
  if (child) c = c * child->FColValue(si);
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The position in this list is also the stored value, because the constructor's loop uses one
// index for both. Reordering entries would change what saved scenes mean; the default 4 is the
// object UV entry. The loop's bound of 7 has to follow the list's length.
const char* const kProjections[] = {"Plan Y (edges = XZ)",
                                    "Side X (edges = YZ)",
                                    "Side Z (edges = XY)",
                                    "Through camera",
                                    "Object UV (if available)",
                                    "Cylindrical",
                                    "Spherical"};

}  // namespace

DefaultShader::DefaultShader() {
  imageHint_.SetIsImageFile(true);
  SetHint(roughnessHint_, "min_value", 0.0);
  SetHint(roughnessHint_, "max_value", 1.0);
  SetHint(iorHint_, "min_value", 1.0);
  SetHint(iorHint_, "max_value", 5.0);
  SetHint(iorHint_, "focus_power", 2.0);
  SetHint(displacementMultiplierHint_, "focus_power", 2.0);
  // The first argument is the place in the menu and the last the stored value, which starts at 1:
  // GGX sits at place 2 and is stored as 3.
  modelMenu_.SetMenuItemTextAndValue(0, "Beckmann LV 2", 1);
  modelMenu_.SetMenuItemTextAndValue(1, "Beckmann LV 4.5", 2);
  modelMenu_.SetMenuItemTextAndValue(2, "GGX", 3);
  for (int i = 0; i < 7; ++i) projectionMenu_.SetMenuItemTextAndValue(i, kProjections[i], i);

  // Renames whichever parameter is last in the list at that moment, so a call has to follow
  // directly after the Param it belongs to.
  auto name = [this](const char* shown) { SetParamDisplayName(NumParams() - 1, shown); };
  const nxString empty;

  GuiTab("Colour", "colour_tab");
  Gui(G(27));
  Param(diffuseColour, "diffuse_colour", nxManRgb(0.5f, 0.5f, 0.5f, 100));
  name("Base colour");
  Param(colourImage, "colour_image", empty, &imageHint_);
  Param(colourFunction, "colour_function", empty);
  Gui(G(6));
  Param(translucency, "translucency", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Param(translucencyImage, "translucency_image", empty, &imageHint_);
  Param(translucencyFunction, "translucency_function", empty);
  Gui(G(6));
  Param(luminosity, "luminosity", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Param(luminosityImage, "luminosity_image", empty, &imageHint_);
  Param(luminosityFunction, "luminosity_function", empty);
  Gui(G(28));
  Gui(G(16));

  GuiTab("Roughness", "roughness_tab");
  Gui(G(27));
  Param(specularRoughness, "specular_roughness", 0.8, &roughnessHint_);
  name("Roughness");
  Param(specularRoughnessImage, "specular_roughness_image", empty, &imageHint_);
  name("Roughness image");
  Gui(G(0));
  Param(invertSpecularRoughnessImage, "invert_specular_roughness_image", 0);
  name("Invert (gloss map)");
  Gui(G(0), 4);
  Gui(G(4));
  Param(remapSpecularRoughnessImage, "remap_specular_roughness_image", 0);
  name("Remap ^2");
  Gui(G(0), 3);
  Gui(G(4));
  // The default of 1 is what a scene without this option gets; OnFirstCreate turns it off for
  // newly made shaders. The control starts disabled and OnParamChanged enables it once a non-zero
  // value arrives.
  Param(convertSpecularRoughnessImageToLinear, "convert_specular_roughness_image_to_linear", 1);
  name("Gamma (deprecated)");
  SetParamGuiEnabled(NumParams() - 1, false);
  Gui(G(1), 8);
  Param(specularRoughnessFunction, "specular_roughness_function", empty);
  name("Roughness function");
  Gui(G(28));
  Gui(G(7));
  Gui(G(7));
  Param(specularRoughnessModel, "specular_roughness_model", 1, &modelMenu_);
  Gui(G(16));

  GuiTab("Specular", "specular_tab");
  Gui(G(27));
  Param(metalness, "metalness", 0.0);
  Param(metalnessImage, "metalness_image", empty, &imageHint_);
  Param(metalnessFunction, "metalness_function", empty);
  Gui(G(28));
  Gui(G(6));
  Param(reflectivity, "reflectivity", nxManRgb(0.75f, 0.75f, 0.75f, 100));
  name("Fresnel reflectivity");
  Param(reflectivityImage, "reflectivity_image", empty, &imageHint_);
  Param(reflectivityFunction, "reflectivity_function", empty);
  Param(reflectionTint, "reflection_tint", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  name("Fresnel reflection tint");
  Param(indexOfRefraction, "index_of_refraction", 1.5, &iorHint_);
  Gui(G(28));
  Gui(G(28));
  Gui(G(16));

  GuiTab("Displacement", "displacement_tab");
  Gui(G(27));
  Param(displacementDirection, "displacement_direction", 1, &directionMenu_);
  Param(displacementMultiplier, "displacement_multiplier", 0.01, &displacementMultiplierHint_);
  Param(displacementImage, "displacement_image", empty, &imageHint_);
  Gui(G(0), 7);
  Param(convertDisplacementImageToLinear, "convert_displacement_image_to_linear", 1);
  name("Gamma (deprecated)");
  SetParamGuiEnabled(NumParams() - 1, false);
  Gui(G(1), 7);
  Param(displacementFunction, "displacement_function", empty);
  Param(displacementOffset, "displacement_offset", 0.0);
  Gui(G(28));
  Gui(G(16));

  GuiTab("Opacity", "opacity_tab");
  Gui(G(27));
  // Opacity is a plain colour: used as stored.
  Param(opacity, "opacity", nxManRgb(1.0f, 1.0f, 1.0f, 1));
  Param(opacityImage, "opacity_image", empty, &imageHint_);
  Gui(G(0));
  Param(useAlphaChannel, "use_alpha_channel", 0);
  Gui(G(0), 4);
  Gui(G(4));
  Param(invertOpacityImage, "invert_opacity_image", 0);
  Gui(G(1), 5);
  Param(opacityFunction, "opacity_function", empty);
  Gui(G(6));
  Param(alphaFromColour, "alpha_from_colour", 0);
  Param(alphaKey, "alpha_key", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Param(keyTolerance, "key_tolerance", 0.1, &keyToleranceHint_);
  Gui(G(28));
  Gui(G(16));

  GuiTab("Images", "images_tab");
  Gui(G(27));
  Param(imageProjection, "image_projection", 4, &projectionMenu_);
  Param(projectionCamera, "projection_camera", empty);
  Param(unpremultiplyColour, "unpremultiply_colour", 0);
  Param(unpremultiplyMetalness, "unpremultiply_metalness", 0);
  Param(unpremultiplyTranslucency, "unpremultiply_translucency", 0);
  Param(unpremultiplyLuminosity, "unpremultiply_luminosity", 0);
  Param(unpremultiplyReflectivity, "unpremultiply_reflectivity", 0);
  Param(unpremultiplySpecularRoughness, "unpremultiply_specular_roughness", 0);
  name("Unpremultiply roughness");
  Gui(G(28));
  Gui(G(16));

  // A child that cannot be made leaves the specular part out, silently.
  reflectiveNode_ = nxCreateObject(nxString("reflective_shader"), this, 0);
  // Null when the created node is of another class. The node is then still owned and destroyed
  // through reflectiveNode_, and Shade tests this second pointer before it uses the records.
  reflective_ = dynamic_cast<ReflectiveShader*>(reflectiveNode_);
  if (reflectiveNode_)
    reflectiveNode_->SetParam("ray_traced_reflections", static_cast<unsigned char>(0), this, true);
  // Hands over the defaults declared above, so the child agrees with this shader before any
  // parameter has changed.
  UpdateReflectionParams();
}

DefaultShader::~DefaultShader() {
  // Both pointers name the same node, so it is destroyed once, through the owning one.
  if (reflectiveNode_) nxDestroyObject(reflectiveNode_);
  reflectiveNode_ = nullptr;
  reflective_ = nullptr;
  for (int slot = 0; slot < kNumSlots; ++slot) DestroyImageMapShader(slot);
}

// The constructor's defaults stand for scenes that lack these options, while the values set here
// are for shaders made new. Changing a constructor default would alter how such scenes render;
// changing a value here affects new shaders alone. The values are set whatever the base class
// returned, and its result is passed on.
bool DefaultShader::OnFirstCreate() {
  const bool ok = nxShader::OnFirstCreate();
  SetParam("specular_roughness_model", 3, this, true);
  SetParam("remap_specular_roughness_image", static_cast<unsigned char>(1), this, true);
  SetParam("convert_specular_roughness_image_to_linear", static_cast<unsigned char>(0), this, true);
  SetParam("convert_displacement_image_to_linear", static_cast<unsigned char>(0), this, true);
  return ok;
}

// Gives addresses of the members rather than their values, so that OnParamChanged can find the
// slot of a changed parameter by comparing pointers, and FeedSlot reads the values current at that
// moment. The default case stands for displacement, so a new slot needs a case of its own.
DefaultShader::SlotSource DefaultShader::Source(int slot) const {
  switch (slot) {
    case kColourSlot:
      return {&colourImage, nullptr, true, &unpremultiplyColour};
    case kMetalnessSlot:
      return {&metalnessImage, nullptr, false, &unpremultiplyMetalness};
    case kTranslucencySlot:
      return {&translucencyImage, nullptr, true, &unpremultiplyTranslucency};
    case kLuminositySlot:
      return {&luminosityImage, nullptr, true, &unpremultiplyLuminosity};
    case kReflectivitySlot:
      return {&reflectivityImage, nullptr, true, &unpremultiplyReflectivity};
    case kRoughnessSlot:
      return {&specularRoughnessImage, &convertSpecularRoughnessImageToLinear, false,
              &unpremultiplySpecularRoughness};
    case kOpacitySlot:
      return {&opacityImage, nullptr, true, nullptr};
    default:
      return {&displacementImage, &convertDisplacementImageToLinear, false, nullptr};
  }
}

void DefaultShader::FeedSlot(int slot, nxBase* changer) {
  const SlotSource s = Source(slot);
  // Roughness and displacement follow their own switch. For the others the choice is fixed: on for
  // the colour-like images and opacity, off for metalness.
  const bool convert = s.convertToLinear ? *s.convertToLinear != 0 : s.fixedConvertToLinear;
  const bool unpremultiply = s.unpremultiply && *s.unpremultiply != 0;
  const bool alphaAsColour = slot == kOpacitySlot && useAlphaChannel != 0;
  SendFilenameToImageMapShader(changer, slot, *s.image, convert, unpremultiply, alphaAsColour);
}

void* DefaultShader::RequestMember(const char* name) {
  if (!name) return nullptr;
  const std::string key(name);
  // The cast to nxBase* comes before the conversion to void*, because the receiver casts back to
  // nxBase*; another pointer type could give it a different address.
  if (key == "colour_image_shader") return static_cast<nxBase*>(slots_[kColourSlot]);
  if (key == "opacity_image_shader") return static_cast<nxBase*>(slots_[kOpacitySlot]);
  return nxShader::RequestMember(name);
}

nxShader* DefaultShader::CreateImageMapShader(bool convertToLinear, bool unpremultiply) {
  nxBase* node = nxCreateObject(nxString("image_map_shader"), this, 0);
  if (!node) return nullptr;
  nxShader* child = dynamic_cast<nxShader*>(node);
  // A node of the right name that is no shader could not be kept in a slot, so it is destroyed
  // here instead of leaking.
  if (!child) {
    nxDestroyObject(node);
    return nullptr;
  }
  const unsigned char on = 1;
  child->SetParam("repeat_x", on, this, true);
  child->SetParam("repeat_y", on, this, true);
  // Projection and camera are read from the current parameters, so a child made long after they
  // were set still starts with them. OnParamChanged passes on later changes.
  child->SetParam("projection_type", imageProjection, this, true);
  child->SetParam("projection_camera", projectionCamera.LinkString(), this);
  child->SetParam("size", nx2Vector(1.0, 1.0), this, true);
  child->SetParam("convert_to_linear", static_cast<unsigned char>(convertToLinear ? 1 : 0), this,
                  true);
  child->SetParam("unpremultiply", static_cast<unsigned char>(unpremultiply ? 1 : 0), this, true);
  return child;
}

void DefaultShader::DestroyImageMapShader(int slot) {
  // An out-of-range or empty slot is ignored, so this can be called twice or for an image that was
  // never set. Clearing the pointer is what makes Shade, Displace and RequestMember treat the slot
  // as having no image.
  if (slot < 0 || slot >= kNumSlots || !slots_[slot]) return;
  nxDestroyObject(slots_[slot]);
  slots_[slot] = nullptr;
}

void DefaultShader::SendFilenameToImageMapShader(nxBase* changer, int slot, const nxFile& file,
                                                 bool convertToLinear, bool unpremultiply,
                                                 bool alphaAsColour) {
  if (file.FileStringR().Length() == 0) {
    DestroyImageMapShader(slot);
    return;
  }
  // The two flags are used just for a new child. One that exists keeps its settings, which
  // OnParamChanged updates when their own parameters change.
  if (!slots_[slot]) slots_[slot] = CreateImageMapShader(convertToLinear, unpremultiply);
  nxShader* child = slots_[slot];
  if (!child) return;
  // The user choosing the same file again reloads it.
  if (ByUser(changer)) child->SetParam("image_filename", nxString(), this);
  child->SetParam("image_filename", file.FullPath(), this);
  // Sent on every feed, since CreateImageMapShader does not set it.
  child->SetParam("alpha_as_colour", static_cast<unsigned char>(alphaAsColour ? 1 : 0), this, true);
}

void DefaultShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  // Parameters are recognised by the address of their member, not by index, so adding entries to
  // the list in the constructor does not disturb this method. Each branch returns, so the specular
  // settings are sent again just for parameters that no branch claims.
  const void* p = ParamPtr(index);
  for (int slot = 0; slot < kNumSlots; ++slot) {
    if (p == Source(slot).image) {
      FeedSlot(slot, changer);
      return;
    }
  }
  if (p == &convertSpecularRoughnessImageToLinear || p == &convertDisplacementImageToLinear) {
    const bool roughness = p == &convertSpecularRoughnessImageToLinear;
    const unsigned char value = *static_cast<const unsigned char*>(p);
    if (nxShader* child = slots_[roughness ? kRoughnessSlot : kDisplacementSlot])
      child->SetParam("convert_to_linear", value, this, true);
    // Enables the control when a scene turns the option on, so that the user can turn it off.
    // Nothing here disables it again: going from 1 to 0 leaves it usable.
    if (value) SetParamGuiEnabled(index, true);
    return;
  }
  for (int slot = 0; slot < kNumSlots; ++slot) {
    if (p == Source(slot).unpremultiply) {
      if (slots_[slot])
        slots_[slot]->SetParam("unpremultiply", *Source(slot).unpremultiply, this, true);
      return;
    }
  }
  if (p == &useAlphaChannel) {
    if (slots_[kOpacitySlot])
      slots_[kOpacitySlot]->SetParam("alpha_as_colour", useAlphaChannel, this, true);
    return;
  }
  if (p == &imageProjection) {
    for (nxShader* child : slots_)
      if (child) child->SetParam("projection_type", imageProjection, this, true);
    return;
  }
  if (p == &projectionCamera) {
    for (nxShader* child : slots_)
      if (child) child->SetParam("projection_camera", projectionCamera.LinkString(), this);
    return;
  }
  UpdateReflectionParams();
}

bool DefaultShader::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  if (!name) return nxBase::SetParamFromString(name, text, changer);
  // This name is no parameter of the shader. The text goes to the image children that exist at
  // this moment, and the call reports success even when there are none.
  if (std::strcmp(name, "use_ocio") == 0) {
    for (nxShader* child : slots_)
      if (child) child->SetParamFromString("use_ocio", text, this);
    return true;
  }
  // Files of before the remapping switches stored an empty image and no options.
  if (std::strcmp(name, "specular_roughness_image") == 0 && text.Length() == 0) {
    // Set before the image itself is passed on. These are ordinary sets, so an option that arrives
    // later still replaces them.
    SetParam("remap_specular_roughness_image", static_cast<unsigned char>(1), this, true);
    SetParam("convert_specular_roughness_image_to_linear", static_cast<unsigned char>(0), this,
             true);
  } else if (std::strcmp(name, "displacement_image") == 0 && text.Length() == 0) {
    SetParam("convert_displacement_image_to_linear", static_cast<unsigned char>(0), this, true);
  }
  return nxBase::SetParamFromString(name, text, changer);
}

void DefaultShader::UpdateReflectionParams() {
  if (!reflectiveNode_) return;
  nxBase* r = reflectiveNode_;
  r->SetParam("reflectivity", reflectivity, this, true);
  r->SetParam("reflection_tint", reflectionTint, this, true);
  r->SetParam("index_of_refraction", indexOfRefraction, this, true);
  r->SetParam("specular_roughness", specularRoughness, this, true);
  // This and the other literal values are sent on every update, so a change made directly on the
  // child lasts until the next parameter change here.
  r->SetParam("highlight_intensity", 1.0, this, true);
  r->SetParam("caustic_intensity", 1.0, this, true);
  r->SetParam("specular_tweak", 0.5, this, true);
  r->SetParam("highlight_model", specularRoughnessModel, this, true);
  if (!reflective_) return;
  // Writes the records of all threads, which is allowed because parameter changes happen outside
  // rendering.
  for (int i = 0; i < reflective_->NumRecords(); ++i) {
    ReflectiveShaderThreadRecord* rec = reflective_->Record(i);
    rec->highlightRoughnessAddend = 0.005f;
    rec->reflectionRoughnessAddend = 0.0f;
  }
}

bool DefaultShader::Shade(nxShadingInterface& si) {
  // The input goes first: its opacity is multiplied below, and its lobes are replaced further
  // down. When this shader is disabled or its opacity reaches zero, what the input left stands.
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  nxRenderState& rs = *si.RenderState();
  // Keying changes nothing but opacity, so it is skipped when no opacity is asked for.
  const bool key = alphaFromColour && (si.doOo() || si.doAo());

  // Opacity, with a return as soon as it is gone.
  nxFCol& Oo = si.Oo_surf();
  Oo = Oo * opacity.Rgb();
  if (IsZero(Oo)) return true;
  if (nxShader* child = slots_[kOpacitySlot]) {
    const nxFCol o = child->FColValue(si);
    Oo = Oo * (invertOpacityImage ? nxFCol(1.0f - o.r, 1.0f - o.g, 1.0f - o.b) : o);
    if (IsZero(Oo)) return true;
  }
  if (nxShader* fn = Linked(opacityFunction)) {
    Oo = Oo * fn->FColValue(si);
    if (IsZero(Oo)) return true;
  }

  // Base colour, keying and metalness.
  const nxFCol c = diffuseColour.ToRender();
  nxFCol K = c, m;
  if (si.doCo() || si.doCd() || key) {
    nxFCol& Cutil = si.Cutil();
    Cutil = c;
    // A black base colour stays black whatever multiplies it, so function and image are left
    // unread, unless the key needs their colour.
    if (!IsZero(c) || key) {
      nxFCol t = FunctionColour(colourFunction, si);
      if (nxShader* child = slots_[kColourSlot]) t = t * child->FColValue(si);
      Cutil = Cutil * t;
      if (key) {
        // The key is compared with function times image, before the base colour is multiplied in,
        // and the channel that differs most decides. A colour of (0.2, 0.3, 0.4) against a key of
        // (0.2, 0.3, 0.5) gives about 0.1: cut out at a tolerance of 0.11, kept at 0.05.
        const nxFCol k = alphaKey.ToRender();
        const float d =
            std::max({std::fabs(t.r - k.r), std::fabs(t.g - k.g), std::fabs(t.b - k.b)});
        if (static_cast<double>(d) <= keyTolerance) Oo = nxFCol();
      }
      if (IsZero(Oo)) return true;
      rs.ApplyTintToCd(Cutil);
    }
    // Keeps the full base colour before metalness reduces it, because the metallic reflection
    // takes its colour from here. With a base of 0.5 and metalness 0.25, the diffuse part becomes
    // 0.375 and the child gets 0.125.
    K = Cutil;
    const float m0 = static_cast<float>(metalness);
    m = nxFCol(m0, m0, m0);
    if (m0 != 0.0f) {
      Modulate(m, metalnessFunction, slots_[kMetalnessSlot], si);
      // Without the clamp, a metalness of 1.5 would make the diffuse share below negative.
      m = nxFCol(Clamp01(m.r), Clamp01(m.g), Clamp01(m.b));
    }
    Cutil = Cutil * nxFCol(1.0f - m.r, 1.0f - m.g, 1.0f - m.b);
  }
  if (IsZero(Oo) || (!si.doCo() && !si.doCe())) return true;

  // Translucency, then the two diffuse lobes replacing whatever the input left.
  nxFCol q = translucency.ToRender();
  if (!IsZero(q)) Modulate(q, translucencyFunction, slots_[kTranslucencySlot], si);
  // Cutil has already lost the metallic share, so full metalness removes the translucency too.
  q = q * si.Cutil();
  if (!rs.bsdf) return true;
  nxBsdf& bsdf = *rs.bsdf;
  // Has to come before the lobes are added and before the child runs, as the child adds to the
  // same BSDF. Both diffuse lobes go in even when black, reflection first.
  bsdf.Clear();
  bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, si.Cutil());
  bsdf.lobes.emplace_back(kNxLobeDiffuseTrans, q);

  nxFCol l = luminosity.ToRender();
  if (!IsZero(l)) {
    Modulate(l, luminosityFunction, slots_[kLuminositySlot], si);
    rs.ApplyTintToSurfEmit(l);
    bsdf.emission = l;
  }

  // Specular, handed to the reflective child through its record of this thread.
  if (!reflective_) return true;
  // Used just to see whether there is any reflectivity; the child has the value as a parameter of
  // its own and gets the multiplier f through the record.
  const nxFCol r = reflectivity.Rgb();
  nxFCol f(1.0f, 1.0f, 1.0f);
  if (!IsZero(r)) {
    f = FunctionColour(reflectivityFunction, si);
    if (nxShader* child = slots_[kReflectivitySlot]) f = f * child->FColValue(si);
  }
  const nxFCol mK = m * K;
  if (IsZero(r * f) && IsZero(mK)) return true;
  ReflectiveShaderThreadRecord* rec = reflective_->Record(si.Thread());
  if (!rec) return true;
  rec->baseColour = mK;
  rec->reflectivityMultiplier = f;
  nxFCol g = FunctionColour(specularRoughnessFunction, si);
  if (nxShader* child = slots_[kRoughnessSlot]) {
    nxFCol x = child->FColValue(si);
    if (invertSpecularRoughnessImage) x = nxFCol(1.0f - x.r, 1.0f - x.g, 1.0f - x.b);
    if (remapSpecularRoughnessImage) {
      // Inverting an image value above 1 gives a negative grey, which squaring would turn
      // positive, hence the floor at 0. A grey of 0.5 scales the roughness by 0.25 with the
      // remapping and by 0.5 without.
      const float y = std::max(0.0f, Grey(x));
      g = g * (y * y);
    } else {
      g = g * x;
    }
  }
  rec->roughnessMultiplier = Grey(g);
  // Runs last, once the record is filled and the diffuse lobes are in place.
  reflective_->Shade(si);
  return true;
}

bool DefaultShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  // With N = (0.6, 0.8, 0) and Ng = (0, 1, 0), direction 2 gives (0, 0.8, 0), direction 3 the
  // remainder (0.6, 0, 0), and direction 4 that remainder at unit length, (1, 0, 0). Values
  // outside the menu fall to the default, N.
  const nxVector N = si.N(), Ng = si.Ng();
  nxVector d;
  switch (displacementDirection) {
    case 0:
      d = Ng;
      break;
    case 2:
      d = Ng * N.Dot(Ng);
      break;
    case 3:
      d = N - Ng * N.Dot(Ng);
      break;
    case 4: {
      const nxVector lateral = N - Ng * N.Dot(Ng);
      // The lateral part has zero length where N equals Ng, so a plain division by the length
      // would not do.
      d = lateral * nxGuardedNormFactor(lateral.Length());
      break;
    }
    default:
      d = N;
      break;
  }
  // The multiplier scales image and function, not the offset. With neither source it adds nothing:
  // offset 2 with multiplier 0.1 moves the point by 2, and with a function value of 0.5 by 2.05. A
  // multiplier of 0 skips both evaluations.
  double a = displacementOffset;
  if (displacementMultiplier != 0.0) {
    nxShader* image = slots_[kDisplacementSlot];
    nxShader* fn = Linked(displacementFunction);
    if (image && fn)
      a += static_cast<double>(image->FloatValue(si)) * displacementMultiplier *
           static_cast<double>(fn->FloatValue(si));
    else if (image)
      a += static_cast<double>(image->FloatValue(si)) * displacementMultiplier;
    else if (fn)
      a += displacementMultiplier * static_cast<double>(fn->FloatValue(si));
  }
  si.P() = si.P() + d * a;
  return true;
}

nxBase* DefaultShader_create() { return CreateNode<DefaultShader>(); }
void DefaultShader_destroy(nxBase* node) { DestroyNode(node); }
