// Output file names: substitution, completion of the templates, element names and the GI cache
// names.
#include "lvlib/rendernode/render_filenames.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include <boost/filesystem.hpp>

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/render_gi_settings.h"

namespace fs = boost::filesystem;

namespace {

// Serves both as a variable name and as bare text that apSubstituteFilenameVariablesWithImageType
// replaces even without "$" or braces.
constexpr char kImageTypeName[] = "IMAGETYPE";
constexpr char kImageTypeVariable[] = "${IMAGETYPE}";
constexpr char kDefaultFramePattern[] = "%04d";
constexpr char kDefaultExtension[] = ".tif";
constexpr char kUntitled[] = "Untitled";
// Only these zero-padded widths count as a frame pattern. A name holding "%d" or "%4d" matches
// none of them, so apInsertFramePattern would add a second pattern to it.
constexpr const char* kFramePatterns[] = {"%01d", "%02d", "%03d", "%04d", "%05d",
                                          "%06d", "%07d", "%08d", "%09d"};
// The longest path the system opens.
constexpr size_t kMaxPathLength = PATH_MAX - 1;

// ---- exact texts ----
constexpr char kNoKnownExtension[] =
    "Output filename has no known extension, so file type cannot be determined.\n\n";
constexpr char kExtraNoKnownExtension[] =
    "Extra output filename has no known extension, so file type cannot be determined.\n\n";
constexpr char kAcceptableExtensions[] =
    "Acceptable extensions are .bmp, .tif, .rgb, .sgi, .exr, .hdr\n\n";
constexpr char kTifWillBeAdded[] = "\".tif\" will be added to the filename.";
constexpr char kCannotCreatePath[] = "Cannot create the output file path.";
constexpr char kCannotCreateExtraPath[] =
    "Cannot create the output file path for extra output images (render elements).";
constexpr char kCannotCreateGIPath[] = "Cannot create the output file path for GI cache file.";
constexpr char kThePathIs[] = "\n\nThe path is: ";
constexpr char kNameTooLong[] = "Output file name is too long: ";
constexpr char kOutputIsOff[] =
    " is asked for by -o, but the render node's image output "
    "(output_image_file) is off, so no image would be written.";

// Recognised endings, tested in this order.
constexpr const char* kMainExtensions[] = {".bmp", ".tif", ".tiff", ".rgb", ".sgi", ".exr", ".hdr"};
// Each entry must be exactly four characters long, because VerifyExtraImageFilename compares it
// with the last four characters of the name.
constexpr const char* kExtraExtensions[] = {".bmp", ".tif", ".rgb", ".sgi", ".exr", ".hdr"};

bool IsFolderSeparator(char c) { return c == '/' || c == '\\'; }

// The name must have at least `count` characters, or the start index goes negative; callers check
// the length or the ending first.
nxString Tail(const nxString& name, int count) {
  return name.SubString(static_cast<int>(name.Length()) - count, count);
}
// A count longer than the name gives an empty string, so the length can't wrap around below zero.
nxString WithoutTail(const nxString& name, size_t count) {
  const size_t keep = name.Length() > count ? name.Length() - count : 0;
  return name.SubString(0, static_cast<int>(keep));
}

// A folder that cannot be made stops the render before it starts: an error, its first line (the
// one a log shows after "ERROR: ") naming the folder the system refused and why.
bool EnsureOutputFolder(const char* cannotCreate, const nxString& path) {
  nxString failure;
  if (apEnsureParentFolderExists(path, &failure)) return true;
  nxError(nxString(cannotCreate) + " " + failure + kThePathIs + path);
  return false;
}

}  // namespace

// ---- substitution ----

void apSubstituteFilenameVariables(nxString& name, const apFilenameVariables& variables) {
  // Variables are replaced from last to first because the "$NAME" form has no closing mark, so a
  // short name also matches the start of a longer one. With RENDER replaced before RENDERLAYER,
  // "$RENDERLAYER" would turn into the render's name followed by "LAYER". A list must therefore
  // hold a name before any longer name that starts with it.
  for (auto v = variables.rbegin(); v != variables.rend(); ++v)
    name.ReplaceInPlace(nxString("${") + v->first + "}", v->second, -1);
  for (auto v = variables.rbegin(); v != variables.rend(); ++v)
    name.ReplaceInPlace(nxString("$") + v->first, v->second, -1);
}

nxString apFilenameWithVariables(const nxString& name, const apFilenameVariables& variables) {
  nxString copy(name);
  apSubstituteFilenameVariables(copy, variables);
  return copy;
}

void apSubstituteFilenameVariablesWithImageType(nxString& name, const nxString& imageType,
                                                const apFilenameVariables& variables) {
  apFilenameVariables all(variables);
  // Added last, so the backward walk replaces the image type before the other variables.
  all.emplace_back(nxString(kImageTypeName), imageType);
  apSubstituteFilenameVariables(name, all);
  // The bare word is replaced only after the "${IMAGETYPE}" and "$IMAGETYPE" forms are gone. Done
  // first, it would turn "${IMAGETYPE}" into "${diffuse}", which no variable matches.
  name.ReplaceInPlace(kImageTypeName, imageType, -1);
}

// The order of the entries matters to apSubstituteFilenameVariables: RENDER stands before
// RENDERER, RENDERNODE and RENDERLAYER. A null node gives an empty list. A camera, layer or
// project that is absent adds no entry, so its variable is not replaced under its own name.
apFilenameVariables apRenderFilenameVariables(apRenderNode* node, nxBase* project) {
  apFilenameVariables v;
  if (node == nullptr) return v;
  const nxString renderName = node->Name();
  v.emplace_back("BUILDNUMBER", kApProductVersion);
  v.emplace_back("RENDER", renderName);
  v.emplace_back("RENDERER", renderName);
  v.emplace_back("RENDERNODE", renderName);
  if (nxBase* camera = node->camera.CacheLink(true)) v.emplace_back("CAMERA", camera->Name());
  if (nxBase* layer = node->render_layer.CacheLink(true)) {
    v.emplace_back("LAYER", layer->Name());
    v.emplace_back("RENDERLAYER", layer->Name());
  }
  if (project != nullptr) {
    nxString path, folder, file, base, extension;
    project->GetParam("filename", path, node);
    nxExtractFilePathAndName(path, folder, file);
    nxExtractFileNameAndExtension(file, base, extension);
    v.emplace_back("LVDNAME", base.Length() > 0 ? base : nxString(kUntitled));
  }
  return v;
}

// These names also begin with RENDER, so they must be appended after the entries of
// apRenderFilenameVariables, not put in front of them.
void apAppendRenderTimeVariables(apFilenameVariables& variables, long seconds) {
  variables.emplace_back("RENDERSECONDS", nxString(static_cast<double>(seconds)));
  variables.emplace_back("RENDERTIME",
                         apRenderNode::ElapsedRenderTimeStringInLettersFormat(seconds, false));
}

apFilenameVariables apRenderTimeFilenameVariables(const apFilenameVariables& variables,
                                                  apRenderNode* node) {
  apFilenameVariables v(variables);
  // Without a node the elapsed time counts as 0 seconds, so both time variables are still defined.
  apAppendRenderTimeVariables(v, node ? node->ElapsedRenderTime() : 0);
  return v;
}

// ---- frame patterns and image types ----

bool apHasFramePattern(const nxString& name) {
  for (const char* pattern : kFramePatterns)
    if (name.Contains(pattern)) return true;
  return false;
}

// `extension` must be the actual ending of `name`, since only its length is used to cut it off.
// "shot.tif" becomes "shot.%04d.tif", "out/.tif" becomes "out/%04d.tif", and ".tif" alone becomes
// "%04d.tif". A name that already has a pattern comes back unchanged.
nxString apInsertFramePattern(const nxString& name, const nxString& extension) {
  if (apHasFramePattern(name)) return name;
  const nxString base = WithoutTail(name, extension.Length());
  if (base.Length() == 0) return nxString(kDefaultFramePattern) + extension;
  const char last = base.Str()[base.Length() - 1];
  if (IsFolderSeparator(last) || last == '.') return base + kDefaultFramePattern + extension;
  return base + "." + kDefaultFramePattern + extension;
}

nxString apInsertImageTypeVariable(const nxString& name) {
  if (name.Contains(kImageTypeName)) return name;
  int at = 0;
  // The place is found by the rightmost "%", so the frame pattern must already be in the name.
  // Without a "%", or with one as the first character, the name is returned as it is.
  if (!name.FindRightmost("%", at) || at == 0) return name;
  const char c = name.Str()[at - 1];
  const int n = static_cast<int>(name.Length());
  auto join = [&](int cut, const char* insert) {
    return name.SubString(0, cut) + insert + name.SubString(cut, n - cut);
  };
  // The separator before the pattern is repeated on the other side of the variable:
  // "shot_%04d.tif" has its "%" at 5, is cut at 4 and gives "shot_${IMAGETYPE}_%04d.tif".
  // "shot.%04d.tif" gives "shot.${IMAGETYPE}.%04d.tif" in the same way.
  if (c == '_') return join(at - 1, "_${IMAGETYPE}");
  if (c == '.') return join(at - 1, ".${IMAGETYPE}");
  // After a folder separator no leading dot is added, which would start the file name with a dot:
  // "out/%04d.tif" becomes "out/${IMAGETYPE}.%04d.tif".
  if (IsFolderSeparator(c)) return join(at, "${IMAGETYPE}.");
  return join(at, ".${IMAGETYPE}.");
}

bool apFormatFrameNumber(nxString& name, const int* frame) {
  // No frame means nothing to format: the pattern stays in the name and the call succeeds.
  if (frame == nullptr) return true;
  nxString formatted = name.WithFrameNumber(*frame);
  // The length is checked after formatting, and `name` is assigned only on success, so a caller
  // that gets false still holds its pattern. The message quotes just the first 100 characters.
  if (formatted.Length() > kMaxPathLength) {
    nxError(nxString(kNameTooLong) + name.SubString(0, 100) + "...");
    return false;
  }
  name = formatted;
  return true;
}

nxString apFilenameWithFrameNumber(const nxString& name, const int* frame) {
  nxString copy(name);
  // The result is ignored on purpose of the return type: a name that is too long is reported as an
  // error and comes back with its pattern unformatted.
  apFormatFrameNumber(copy, frame);
  return copy;
}

// ---- folders ----

bool apEnsureParentFolderExists(const nxString& path, nxString* failure) {
  const fs::path parent = fs::path(path.Str()).parent_path();
  // `failure` may be null. Otherwise it gets the folder and the reason, such as "/out/a:
  // Permission denied", which EnsureOutputFolder puts on the first line of its error.
  auto fail = [&](const fs::path& folder, const std::string& reason) {
    if (failure) *failure = nxString(folder.string() + ": " + reason);
    return false;
  };
  try {
    if (parent.empty()) return true;  // the current folder
    if (!fs::exists(fs::status(parent))) fs::create_directories(parent);
    boost::system::error_code error;
    // The folder is looked up again after creation, this time without throwing. If it is still
    // absent and no error code was set, the text for ENOENT serves as the reason.
    if (fs::exists(parent, error)) return true;
    return fail(parent, error ? error.message() : std::strerror(ENOENT));
  } catch (const fs::filesystem_error& e) {
    // The exception may name a different folder from the parent, such as an ancestor that could
    // not be made, and that one is the more useful to report.
    return fail(e.path1().empty() ? parent : e.path1(), e.code().message());
  } catch (const std::exception& e) {
    return fail(parent, e.what());
  } catch (...) {
    return fail(parent, "unknown failure");
  }
}

// "out/shot.exr" with subfolder "diffuse" becomes "out/diffuse/shot.exr". If the subfolder can't
// be made, the path comes back unchanged and the image goes into the parent folder instead. The
// parent must exist already; a name without a folder part has an empty parent and gets no
// subfolder.
nxString apInsertElementSubfolder(const nxString& path, const nxString& subfolder) {
  try {
    const fs::path file(path.Str());
    const fs::path parent = file.parent_path();
    if (!fs::exists(parent)) return path;
    const fs::path folder = parent / subfolder.Str();
    if (!fs::exists(folder)) fs::create_directory(folder);
    if (!fs::exists(folder)) return path;
    return nxString((folder / file.filename()).string());
  } catch (...) {
    return path;
  }
}

bool apIsFloatImageFilename(const nxString& name) {
  return name.EndsWith(".exr", false) || name.EndsWith(".hdr", false);
}

// ---- GI cache names ----

void apCopyGISettingsForRender(nxRenderGISettings& copy, const nxRenderGISettings& source,
                               const apFilenameVariables& variables) {
  // The whole copy comes first, since it would otherwise overwrite the substituted names set
  // below. Frame patterns stay in the names; VerifyGICacheOutputFilename formats the one to write.
  copy.CopySettingsFrom(source);
  const struct {
    const char* name;
    const nxFile& file;
  } kNames[] = {{"GI_cache_filename_to_read", source.GI_cache_filename_to_read},
                {"GI_cache_filename_to_write", source.GI_cache_filename_to_write}};
  for (const auto& n : kNames)
    copy.SetParam(n.name, apFilenameWithVariables(n.file.FullPath(), variables), nxWhoSystem);
}

// ---- the render node's templates ----

bool apRenderNode::VerifyImageFilename(bool writeFiles, const apFilenameVariables& variables) {
  nxString name = output_image_filename.FullPath();
  nxString extension;
  if (name.Length() > 3) {
    for (const char* e : kMainExtensions) {
      if (name.EndsWith(e, false)) {
        // Taken from the name rather than from the table, so the user's own spelling of the ending
        // is kept.
        extension = Tail(name, static_cast<int>(std::char_traits<char>::length(e)));
        break;
      }
    }
  }
  if (extension.Length() == 0) {
    nxInfoMsg(nxString(kNoKnownExtension) + kAcceptableExtensions + kTifWillBeAdded);
    name += kDefaultExtension;
    extension = kDefaultExtension;
  }
  // A name given on the command line is not made to carry a frame number, though a missing
  // extension has been added to it by now.
  if (!apCommandLine.outputGiven) name = apInsertFramePattern(name, extension);
  // The stored template keeps its variables and frame pattern. The substituted copy made below
  // serves only to create the folder.
  SetParam("output_image_filename", name, nxWhoSystem);
  if (!writeFiles) return true;
  // A run that names its file must write it, or it would end as if every frame had been.
  if (apCommandLine.outputGiven && !output_image_file) {
    nxError(name + kOutputIsOff);
    return false;
  }
  const nxString path = apFilenameWithVariables(name, variables);
  return EnsureOutputFolder(kCannotCreatePath, path);
}

bool apRenderNode::VerifyExtraImageFilename(bool writeFiles, const apFilenameVariables& variables) {
  // With extra images off, the parameter is left untouched.
  if (!extra_output_images) return true;
  nxString name = extra_output_image_filename.FullPath();
  nxString extension;
  if (name.Length() > 3) {
    const nxString last4 = Tail(name, 4);
    for (const char* e : kExtraExtensions) {
      if (last4.EndsWith(e, false)) {
        extension = last4;
        break;
      }
    }
  }
  if (extension.Length() == 0) {
    nxInfoMsg(nxString(kExtraNoKnownExtension) + kAcceptableExtensions + kTifWillBeAdded);
    name += kDefaultExtension;
    extension = kDefaultExtension;
  }
  if (!apCommandLine.extraOutputGiven)
    name = apInsertImageTypeVariable(apInsertFramePattern(name, extension));
  SetParam("extra_output_image_filename", name, nxWhoSystem);
  if (!writeFiles) return true;
  const nxString path = apFilenameWithVariables(name, variables);
  return EnsureOutputFolder(kCannotCreateExtraPath, path);
}

bool apRenderNode::VerifyGICacheOutputFilename(const nxRenderGISettings& settings, int frame) {
  if (!settings.ShouldWriteToGICacheFile()) return true;
  nxString path = settings.GI_cache_filename_to_write.FullPath();
  // The frame number is filled in before the folder is made, so a pattern in the folder part
  // yields that frame's folder.
  if (!apFormatFrameNumber(path, &frame)) return false;
  return EnsureOutputFolder(kCannotCreateGIPath, path);
}

nxString apRenderNode::ElementFilename(const nxString& pattern, const nxString& elementName,
                                       const apFilenameVariables& variables, bool floatOnly) {
  nxString name = pattern;
  apSubstituteFilenameVariablesWithImageType(name, elementName, variables);
  const nxString extension = name.Extension(true, true);
  auto replaceExtension = [&](const char* with) {
    name = WithoutTail(name, extension.Length()) + with;
  };
  // Float-only elements keep .exr or .hdr and otherwise change to .exr, so "a.tif" becomes
  // "a.exr". Other elements may also keep .tif or .tiff, and the rest change to .tif, so "a.bmp"
  // becomes "a.tif".
  if (floatOnly) {
    if (extension != nxString(".exr") && extension != nxString(".hdr")) replaceExtension(".exr");
  } else if (extension != nxString(".exr") && extension != nxString(".hdr") &&
             extension != nxString(".tif") && extension != nxString(".tiff")) {
    replaceExtension(kDefaultExtension);
  }
  apEnsureParentFolderExists(name);  // a failure shows as the writer's failed write
  // The parent folder has to be made before this step, as apInsertElementSubfolder does nothing
  // without it. The command line's "off" wins over both its "on" and the node's own setting.
  if ((create_subfolders || apCommandLine.extraOutputSubfoldersOn) &&
      !apCommandLine.extraOutputSubfoldersOff)
    name = apInsertElementSubfolder(name, elementName);
  return name;
}
