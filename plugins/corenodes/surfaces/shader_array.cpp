// The shader array's parameters, bounds, per-instance evaluation and preview.
#include "plugins/corenodes/surfaces/shader_array.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/displacement_direction.h"
#include "plugins/corenodes/surfaces/preview_gl.h"

namespace {

constexpr double kDegToRad = 0.017453292519943278;
constexpr int kPreviewRenderContext = 2;

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

constexpr double kMaxItemsPerSide = 100.0;

}  // namespace

ShaderArray::ShaderArray() {
  rotationHint_.SetParam("max_value", 360.0, nxWhoSystem, true);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  shader.SetNodeType(kNxNodeTypeShader);

  Gui(G(27));
  Param(position, "position", nxVector(0, 0, 0));
  Param(rotation, "rotation", 0.0, &rotationHint_);
  Param(layoutSeparator, "layout_separator", nxString("Array Layout"), &separatorHint_);
  Param(numberOfColumns, "number_of_columns", 2);
  Param(columnSpacing, "column_spacing", 1000.0);
  Param(numberOfRows, "number_of_rows", 2);
  Param(rowSpacing, "row_spacing", 1000.0);
  // Every sample shades the whole grid: 100 x 100 items is ten thousand shader calls a sample,
  // past that a frame may never end. A count of 0 or below acts as 1.
  SetParamReadLimits("number_of_columns", -HUGE_VAL, kMaxItemsPerSide);
  SetParamReadLimits("number_of_rows", -HUGE_VAL, kMaxItemsPerSide);
  Gui(G(28));
  Param(limitEffectArea, "limit_effect_area", 1);
  Gui(G(0));
  Gui(G(27));
  Param(boundaryPadding, "boundary_padding", 1000.0);
  Gui(G(28));
  Gui(G(1));
  Param(shaderSeparator, "shader_separator", nxString("Shader"), &separatorHint_);
  Gui(G(27));
  Param(shader, "shader", nxString());
  Gui(G(28));
  Param(useShaderColourForDisplacement, "use_shader_colour_for_displacement", 0);
  Gui(G(0));
  Gui(G(27));
  Param(displacementDirection, "displacement_direction", 1, &directionMenu_);
  Param(displacementAmplitude, "displacement_amplitude", 1.0);
  Param(displacementOffset, "displacement_offset", 0.0);
  Gui(G(28));
  Gui(G(1));
  Param(previewAllInstances, "preview_all_instances", 0);
  // NumParams() - 1 is the index of the parameter registered last, so this call has to stay
  // directly after the preview_all_instances line. A Param call placed between them would take the
  // display name instead.
  SetParamDisplayName(NumParams() - 1, "Preview all instances (slow)");

  // The order matters: the counts and padding are clamped first, then the grid box is built from
  // them, and the effect box is then grown from the grid box.
  ValidateParams();
  SetupBounds();
  SetupEffectBounds();
}

// ---- parameters and bounds

void ShaderArray::OnParamChanged(int index, nxBase* changer) {
  // Validation runs before any rebuild below, so the boxes are computed from clamped values.
  // Parameters are matched by name, so reordering the constructor's Param calls does not affect
  // this method, but renaming one does.
  nxShader::OnParamChanged(index, changer);
  ValidateParams();
  const nxString name = ParamName(index);
  // A turn leaves both boxes alone, because they are kept in the array's own unrotated space and
  // samples are turned back into it before being tested.
  if (name == nxString("rotation")) {
    SetupRotation();
  } else if (name == nxString("boundary_padding")) {
    SetupEffectBounds();
  } else if (name == nxString("column_spacing") || name == nxString("number_of_columns") ||
             name == nxString("number_of_rows") || name == nxString("position") ||
             name == nxString("row_spacing")) {
    SetupBounds();
    SetupEffectBounds();
  }
}

void ShaderArray::ValidateParams() {
  if (numberOfColumns <= 0) numberOfColumns = 1;
  if (numberOfRows <= 0) numberOfRows = 1;
  if (boundaryPadding < 0.0) boundaryPadding = 0.0;
}

// The box runs through the item origins and leaves out the size of the items, so n items span n -
// 1 gaps. Sorting against 0 keeps min below max when a spacing is negative: 3 columns at -500 give
// a = -1000 and an x range of -1000 to 0.
void ShaderArray::SetupBounds() {
  const double a = columnSpacing * std::max(numberOfColumns - 1, 0);
  const double b = rowSpacing * std::max(numberOfRows - 1, 0);
  gridBounds_ = nxBoundingBox(nxVector(std::min(0.0, a), 0.0, std::min(0.0, b)),
                              nxVector(std::max(0.0, a), 0.0, std::max(0.0, b)));
}

// Starts again from gridBounds_ each time, so repeated calls do not pile up padding. With the
// default 2 columns at 1000 and padding 1000, x runs from -1000 to 2000. The y range is left flat
// because the area test ignores height.
void ShaderArray::SetupEffectBounds() {
  const double p = std::max(boundaryPadding, 0.0);
  effectBounds_ = gridBounds_;
  effectBounds_.min.x -= p;
  effectBounds_.min.z -= p;
  effectBounds_.max.x += p;
  effectBounds_.max.z += p;
}

// Both matrices must be rebuilt together: samples go into array space through inverse_ and come
// back through forward_, and the two cancel only for the same angle.
void ShaderArray::SetupRotation() {
  forward_ = nxRotateY<double>(rotation * kDegToRad);
  inverse_ = nxRotateY<double>(-rotation * kDegToRad);
}

// ---- shading

bool ShaderArray::CheckEffectArea(const nxRenderState& state) const {
  if (!limitEffectArea) return true;
  // The sample is brought into array space by removing the position and then undoing the turn,
  // which lets a rotated area be tested as a plain axis-aligned rectangle.
  const nxVector L = inverse_.Point(state.P - position);
  // Written so that a NaN coordinate fails every comparison and counts as outside.
  return effectBounds_.min.x <= L.x && L.x <= effectBounds_.max.x && effectBounds_.min.z <= L.z &&
         L.z <= effectBounds_.max.z;
}

// Runs op for the grid items one after another on the same state, so each item starts from what
// the previous one left and the visiting order can change the result. Returns false, without
// calling op, when the sample is outside the effect area or no shader is linked.
template <typename ItemOp>
bool ShaderArray::ForEachItem(nxShadingInterface& si, ItemOp op) {
  nxRenderState& state = *si.RenderState();
  if (!CheckEffectArea(state)) return false;
  // The cast gives null both for an empty link and for a linked node that is not a shader.
  auto* linked = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  if (!linked) return false;
  const int lastColumn = numberOfColumns - 1;
  const int lastRow = numberOfRows - 1;
  if (si.RenderContext() != kPreviewRenderContext || previewAllInstances) {
    for (int i = 0; i <= lastColumn; ++i)
      for (int j = 0; j <= lastRow; ++j) op(i, j, state, linked);
    return true;
  }
  // The interactive preview shows only the corners, so that a large array stays responsive.
  op(0, 0, state, linked);
  // The guards stop a corner from being applied twice. With 1 column and 5 rows, lastColumn is 0,
  // so only (0, 0) and (0, 4) run.
  if (lastColumn > 0) op(lastColumn, 0, state, linked);
  if (lastRow > 0) op(0, lastRow, state, linked);
  if (lastColumn > 0 && lastRow > 0) op(lastColumn, lastRow, state, linked);
  return true;
}

// The input shader runs first, even when this node is disabled, so the array works on top of its
// result and a disabled node simply passes that through.
bool ShaderArray::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  return ForEachItem(si, [this](int i, int j, nxRenderState& state, nxShader* linked) {
    DisplaceItem(i, j, state, linked);
  });
}

bool ShaderArray::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  return ForEachItem(si, [this](int i, int j, nxRenderState& state, nxShader* linked) {
    ShadeItem(i, j, state, linked);
  });
}

// When colour drives the displacement, the linked shader needs a colour to give rather than a
// displacement of its own, so the question put to it changes.
bool ShaderArray::HasDisplacement() {
  auto* linked = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  if (!linked) return false;
  return useShaderColourForDisplacement ? linked->HasShade() : linked->HasDisplacement();
}

bool ShaderArray::HasShade() {
  auto* linked = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  return linked && linked->HasShade();
}

// Moves the sample into one item's space: the turn is undone about the array position, then the
// item's offset is taken away. With no rotation the two position terms cancel, so P.x = 1200 for
// an item at x = 1000 becomes 200.
void ShaderArray::SetupLocalStatePreOperation(const nxRenderState& state,
                                              const nxVector& itemPosition,
                                              nxRenderState& local) const {
  local.P = inverse_.Point(state.P - position) + position - itemPosition;
  local.Pt = inverse_.Point(state.Pt - position) + position - itemPosition;
}

// Applies the steps of SetupLocalStatePreOperation in reverse, so a point the linked shader left
// alone returns to where it was, up to rounding, and one it moved carries that movement back
// turned with the array. A change to one method needs the matching change in the other.
void ShaderArray::SetupStatePostOperation(const nxRenderState& local, const nxVector& itemPosition,
                                          nxRenderState& state) const {
  state.P = forward_.Point(local.P + itemPosition - position) + position;
  state.Pt = forward_.Point(local.Pt + itemPosition - position) + position;
  state.N = local.N;
  state.Nt = local.Nt;
  if (state.doCo) {
    // The contents are copied rather than the pointer, so state keeps its own bsdf object after
    // the item's local state is gone.
    if (state.bsdf && local.bsdf) *state.bsdf = *local.bsdf;
    state.Cemit_surf = local.Cemit_surf;
    state.directDiff = local.directDiff;
    state.directSpec = local.directSpec;
    state.indirectDiffRefl = local.indirectDiffRefl;
    state.indirectDiffTrans = local.indirectDiffTrans;
    state.indirectSpecRefl = local.indirectSpecRefl;
    state.indirectSpecTrans = local.indirectSpecTrans;
  }
  if (state.doCd) state.Cutil = local.Cutil;
  if (state.doOo) {
    state.Oo_surf = local.Oo_surf;
    state.Oo_atmo = local.Oo_atmo;
  }
  if (state.doAo) {
    state.Ao_surf = local.Ao_surf;
    state.Ao_atmo = local.Ao_atmo;
    state.Ao_cloud = local.Ao_cloud;
  }
}

// Either lets the linked shader displace a local copy of the state and copies the result back, or
// turns its colour into an offset along a chosen direction. In the colour case only state.P is
// written.
void ShaderArray::DisplaceItem(int i, int j, nxRenderState& state, nxShader* linked) const {
  const nxVector itemPosition = ItemPosition(i, j);
  nxRenderState local(state);
  SetupLocalStatePreOperation(state, itemPosition, local);
  if (!useShaderColourForDisplacement) {
    linked->Displace(local.ShadingInterface());
    SetupStatePostOperation(local, itemPosition, state);
    return;
  }
  const nxFCol c = local.CallShaderCd(linked, true, nullptr, nullptr);
  const float l = nxShader::Grey(c);
  // The negated comparison also turns away a NaN grey. A black sample leaves before the offset is
  // added, so it does not move at all, even with a non-zero displacement_offset.
  if (!(static_cast<double>(l) > 1e-12)) return;
  const nxVector d = DisplacementDirection(displacementDirection, state.N, state.Ng);
  // A grey of 0.5 with amplitude 10 and offset 2 moves the point 7 units along d.
  const double u = static_cast<double>(l) * displacementAmplitude + displacementOffset;
  state.P = state.P + d * u;
}

void ShaderArray::ShadeItem(int i, int j, nxRenderState& state, nxShader* linked) const {
  const nxVector itemPosition = ItemPosition(i, j);
  // The copy includes what earlier items wrote to state, so the linked shader can build on their
  // result where items overlap.
  nxRenderState local(state);
  SetupLocalStatePreOperation(state, itemPosition, local);
  linked->Shade(local.ShadingInterface());
  SetupStatePostOperation(local, itemPosition, state);
}

// ---- preview

nxTransform<double> ShaderArray::Transform() { return nxTranslate(position) * forward_; }

void ShaderArray::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("position", position + delta, changer, true);
}

void ShaderArray::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  // Only the y part of the delta is used, as the array turns about that axis alone. It is added to
  // rotation in degrees, and a zero delta causes no parameter change.
  if (delta.y != 0.0) SetParam("rotation", rotation + delta.y, changer, true);
}

bool ShaderArray::Draw(const nxView& view) {
  if (!IsPreviewEnabled()) return false;
  apPreviewHandler::Draw(view);
  const bool lit = IsHighlighted() || IsSelected();
  PreviewGl::Scope scope;
  if (lit)
    PreviewGl::Colour(1, 1, 0, 1);
  else
    PreviewGl::Colour(1, 0.5f, 0, 1);
  // Rotation is passed in degrees here, unlike in SetupRotation. The points and the outline below
  // are given in array space and depend on this frame being set first.
  PreviewGl::PlaceTurnedFrame(position, rotation);
  std::vector<nxVector> points;
  // Every item gets a point, even when the shaded preview is cut down to the corners; that is at
  // most 10,000 points at the count limits.
  for (int i = 0; i < numberOfColumns; ++i)
    for (int j = 0; j < numberOfRows; ++j)
      points.emplace_back(i * columnSpacing, 0.0, j * rowSpacing);
  PreviewGl::Points(6, points);
  if (limitEffectArea) {
    if (lit)
      PreviewGl::Colour(1, 1, 0, 1);
    else
      PreviewGl::Colour(1, 1, 1, 1);
    const nxBoundingBox& e = effectBounds_;
    // The corners are listed in order around the rectangle, so the closed loop does not cross
    // itself.
    PreviewGl::StippledLoop(3, 0xAAAA,
                            {nxVector(e.min.x, 0, e.max.z), nxVector(e.max.x, 0, e.max.z),
                             nxVector(e.max.x, 0, e.min.z), nxVector(e.min.x, 0, e.min.z)});
  }
  return true;
}

nxBase* ShaderArray_create() { return CreateNode<ShaderArray>(); }
void ShaderArray_destroy(nxBase* node) { DestroyNode(node); }
