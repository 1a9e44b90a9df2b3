// The mask-by-shader parameter group that shader nodes declare, and the mask weight it gives.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/shading_interface.h"

// Declares "blend_by_shader", "blending_shader" and "invert_blendshader" with their labels,
// layout entries and GUI actions. The owner constructs the link as a node link of shader nodes
// and calls this last in its constructor.
void nxDeclareBlendShaderParams(nxBase* node, unsigned char& blendByShader,
                                nxShaderLink& blendingShader, unsigned char& invertBlendShader);
// The same group with "fit_blendshader_to_this" (default fitDefault) before the invert switch.
void nxDeclareBlendShaderParamsWithFitToThis(nxBase* node, unsigned char& blendByShader,
                                             nxShaderLink& blendingShader, unsigned char& fitToThis,
                                             unsigned char fitDefault,
                                             unsigned char& invertBlendShader);
// The fit-to-this group (fit default 0) followed by "blend_as_stone_density" (default 1), which
// the switch enables with the other two.
void nxDeclareBlendShaderParamsForFakeStonesShader(nxBase* node, unsigned char& blendByShader,
                                                   nxShaderLink& blendingShader,
                                                   unsigned char& fitToThis,
                                                   unsigned char& invertBlendShader,
                                                   unsigned char& blendAsStoneDensity);

// The group of the layering nodes: "blend_by_shader", "blending_shader", then
// "invert_blendshader" and "blend_as_coverage" (default 1) side by side, both enabled by the
// switch.
void nxDeclareBlendShaderParamsForDistributionShader(nxBase* node, unsigned char& blendByShader,
                                                     nxShaderLink& blendingShader,
                                                     unsigned char& invertBlendShader,
                                                     unsigned char& blendAsCoverage);

// Keeps the switch in step with user edits of the link: a non-empty link text switches it on,
// an empty one off (as the system, forced). Changes by the system or from files leave it.
// Call from the owner's OnParamChanged after the base handler.
void nxFollowBlendShaderLink(nxBase* node, int index, nxBase* changer,
                             const nxShaderLink& blendingShader, unsigned char blendByShader);

// The mask weight at the shading point: the grey of the mask shader's colour in single
// precision, inverted as asked, not clamped. With fitPosition the mask is evaluated there (the
// owner's own scaled coordinates), otherwise at the shading point. False when the link resolves
// to no shader: the owner then does not apply its effect.
bool nxBlendShaderMask(nxShadingInterface& si, const nxShaderLink& blendingShader,
                       const nxVector* fitPosition, unsigned char invertBlendShader, float& mask);
