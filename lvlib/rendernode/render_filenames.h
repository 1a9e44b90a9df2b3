// Output file names of a render: templates with variables and frame patterns, their completion,
// element names and subfolders, and the GI cache names.
#pragma once

#include <utility>
#include <vector>

#include "nxlib/foundation/string.h"

class apRenderNode;
class nxBase;
class nxRenderGISettings;

// (name, value) pairs; the order decides the order of substitution.
using apFilenameVariables = std::vector<std::pair<nxString, nxString>>;

// The image type of the main image.
inline constexpr char kApBeautyImageType[] = "lvBeauty";

// Replaces "${NAME}", then "$NAME", each pass from the last variable to the first.
void apSubstituteFilenameVariables(nxString& name, const apFilenameVariables& variables);
// The copying form.
nxString apFilenameWithVariables(const nxString& name, const apFilenameVariables& variables);
// The variables plus IMAGETYPE = imageType, then every remaining bare "IMAGETYPE".
void apSubstituteFilenameVariablesWithImageType(nxString& name, const nxString& imageType,
                                                const apFilenameVariables& variables);

// BUILDNUMBER, RENDER, RENDERER, RENDERNODE, CAMERA and LAYER/RENDERLAYER while linked, and
// LVDNAME when a project is given.
apFilenameVariables apRenderFilenameVariables(apRenderNode* node, nxBase* project);
// A copy with RENDERSECONDS and RENDERTIME from the node's elapsed render time.
apFilenameVariables apRenderTimeFilenameVariables(const apFilenameVariables& variables,
                                                  apRenderNode* node);
// The two render-time variables for a number of seconds.
void apAppendRenderTimeVariables(apFilenameVariables& variables, long seconds);

// One of "%01d" .. "%09d" anywhere in the name.
bool apHasFramePattern(const nxString& name);
nxString apInsertFramePattern(const nxString& name, const nxString& extension);
nxString apInsertImageTypeVariable(const nxString& name);

// Expands the frame patterns of the name ("%d", "%Nd", "%0Nd") with the frame; every other '%'
// stays as it is, so a name is never a format. Nothing changes without a frame. False, with an
// error and the name unchanged, when the result is too long to be a path.
bool apFormatFrameNumber(nxString& name, const int* frame);
// The copying form; the name unchanged without a frame.
nxString apFilenameWithFrameNumber(const nxString& name, const int* frame);

// Creates the missing folders above the path; whether that folder exists afterwards. On failure
// *failure, when given, names the folder the system refused and its reason ("<folder>: <reason>").
bool apEnsureParentFolderExists(const nxString& path, nxString* failure = nullptr);
// The path with the subfolder (made when missing) before its file name; unchanged when the
// folder cannot be had.
nxString apInsertElementSubfolder(const nxString& path, const nxString& subfolder);
// Ends in ".exr" or ".hdr", any case.
bool apIsFloatImageFilename(const nxString& name);

// A copy of the GI settings for a render, its two cache names substituted.
void apCopyGISettingsForRender(nxRenderGISettings& copy, const nxRenderGISettings& source,
                               const apFilenameVariables& variables);
