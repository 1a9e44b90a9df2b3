// The one adapter to OpenColorIO: menus from the current configuration, processors for the
// colour filters, and the conversion of managed colour values into the render space.
#include "nxlib/image/colour_management.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <set>
#include <string>

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/report.h"

namespace OCIO = OCIO_NAMESPACE;

namespace text = nxOcioText;

// The CPU processor of one transform: its applyRGB may run on many threads at once.
class nxOcioProcessor {
 public:
  explicit nxOcioProcessor(OCIO::ConstCPUProcessorRcPtr cpu) : cpu_(std::move(cpu)) {}
  void Apply(float* rgb) const { cpu_->applyRGB(rgb); }

 private:
  OCIO::ConstCPUProcessorRcPtr cpu_;
};

nxColourConvert::ProjectSettings nxColourConvert::gProjectSettings;

namespace {

// OpenColorIO's own information lines (such as the one for a missing $OCIO) would reach every
// run's standard error; its warnings and errors still do.
const bool kOcioInfoQuiet = [] {
  try {
    OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_WARNING);
  } catch (...) {
  }
  return true;
}();

// One line on standard error, as every OCIO failure is reported.
void ErrorLine(const nxString& line) {
  std::fprintf(stderr, "%s\n", line.Str());
  std::fflush(stderr);
}

std::shared_ptr<const nxOcioProcessor> Wrap(const OCIO::ConstProcessorRcPtr& processor) {
  return std::make_shared<const nxOcioProcessor>(processor->getDefaultCPUProcessor());
}

// Runs make, reporting an OCIO failure or any other one with the component's prefix; the
// filter then has no processor.
template <class Make>
std::shared_ptr<const nxOcioProcessor> Guarded(const char* prefix, Make make) {
  try {
    return make();
  } catch (const OCIO::Exception& e) {
    ErrorLine(nxString(prefix) + text::kOcioError + e.what());
  } catch (...) {
    ErrorLine(nxString(prefix) + text::kUnknownSetup);
  }
  return nullptr;
}

nxString Lower(const nxString& s) { return s.ToLower(); }

bool BestMatch(int& index, const nxKeyedIntHint<nxString>& hint,
               std::initializer_list<const nxString*> patterns) {
  index = 0;
  const int n = hint.NumItems();
  if (n == 0) return false;
  std::vector<int> scores(static_cast<size_t>(n), 0);
  int weight = 5;
  for (const nxString* pattern : patterns) {
    if (pattern->Length() > 0) {
      const nxString p = Lower(*pattern);
      for (int i = 0; i < n; ++i) {
        if (Lower(hint.Text(i)).Contains(p)) scores[static_cast<size_t>(i)] += weight;
      }
    }
    --weight;
  }
  int best = 0;
  for (int i = 0; i < n; ++i) {
    if (scores[static_cast<size_t>(i)] > best) {
      best = scores[static_cast<size_t>(i)];
      index = i;
    }
  }
  return best > 0;
}

void AddStandIn(nxKeyedIntHint<nxString>& hint, const char* key, nxString& space,
                std::initializer_list<const nxString*> patterns) {
  if (hint.FindKey(key) >= 0) return;
  int best = 0;
  if (BestMatch(best, hint, patterns)) {
    space = hint.Key(best);
    hint.Add(key, nxString(key) + text::kFound + hint.Text(best));
  } else {
    hint.Add(key, nxString(key) + text::kNotFound);
  }
}

// The colour space of that name; the stand-in names fall back to the spaces found for them.
OCIO::ConstColorSpaceRcPtr FindSpace(const OCIO::ConstConfigRcPtr& config, const char* name) {
  OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(name);
  if (space) return space;
  const nxString n(name);
  if (n == nxString(text::kLinearRec709))
    return config->getColorSpace(nxOcio::gProjectSettings.linearRec709Space.Str());
  if (n == nxString(text::kSRGBTexture))
    return config->getColorSpace(nxOcio::gProjectSettings.sRGBTextureSpace.Str());
  return nullptr;
}

// Spaces the configuration lacks, said once in one ERROR line when a render first makes its
// display filter, not at every filter made from them (each frame makes one): the project's
// transforms are made as it loads, before the command line may turn colour management off.
std::mutex gMissingMutex;
std::vector<std::string> gMissingNoted;  // by the project's transforms, not yet said
std::set<std::string> gMissingSaid;

void ForgetMissingSpaces() {
  const std::lock_guard<std::mutex> lock(gMissingMutex);
  gMissingNoted.clear();
  gMissingSaid.clear();
}

void NoteMissingSpace(const char* name) {
  const std::lock_guard<std::mutex> lock(gMissingMutex);
  gMissingNoted.emplace_back(name);
}

nxString ConfigurationName() {
  const char* file = std::getenv("OCIO");
  if (file && *file) return nxString("the OCIO configuration ") + file;
  return "the built-in OCIO configuration (no $OCIO)";
}

// One line for the spaces noted and `input`, those of them the configuration lacks that were not
// said before; nothing when there is none.
void SayMissingSpaces(const OCIO::ConstConfigRcPtr& config, const char* input) {
  nxString list;
  int count = 0;
  {
    const std::lock_guard<std::mutex> lock(gMissingMutex);
    std::vector<std::string> names;
    names.swap(gMissingNoted);
    names.emplace_back(input);
    for (const std::string& n : names) {
      if (FindSpace(config, n.c_str()) || !gMissingSaid.insert(n).second) continue;
      list += nxString(count++ > 0 ? " or \"" : "\"") + n.c_str() + "\"";
    }
  }
  if (count == 0) return;
  nxError(nxString("Colour management: ") + ConfigurationName() + " has no colour space " + list +
          ": colours are not converted from or to " + (count > 1 ? "them" : "it"));
}

const char* OrEmpty(const char* s) { return s ? s : ""; }

}  // namespace

bool nxHasOcio() { return true; }

void nxOcioReloadConfig() {
  ForgetMissingSpaces();
  try {
    OCIO::SetCurrentConfig(OCIO::Config::CreateFromEnv());
  } catch (const OCIO::Exception& e) {
    ErrorLine(nxString(text::kOcioError) + e.what());
  } catch (...) {
    ErrorLine(text::kUnknownSetup);
  }
}

nxOcioProcessorFilter::~nxOcioProcessorFilter() = default;

nxFCol nxOcioProcessorFilter::operator()(const nxFCol& colour) const {
  float rgb[3] = {colour.r, colour.g, colour.b};
  if (processor_) {
    try {
      processor_->Apply(rgb);
    } catch (...) {
      // The colour passes as it stands.
    }
  }
  return nxFCol(rgb[0], rgb[1], rgb[2]);
}

nxOcioFilter::nxOcioFilter(const char* from, const char* to) {
  processor_ = Guarded(text::kTransformPrefix, [&]() -> std::shared_ptr<const nxOcioProcessor> {
    OCIO::ConstConfigRcPtr config = OCIO::GetCurrentConfig();
    OCIO::ConstColorSpaceRcPtr source = FindSpace(config, OrEmpty(from));
    OCIO::ConstColorSpaceRcPtr target = FindSpace(config, OrEmpty(to));
    if (!source) NoteMissingSpace(OrEmpty(from));
    if (!target) NoteMissingSpace(OrEmpty(to));
    if (!source || !target) return nullptr;
    return Wrap(config->getProcessor(source, target));
  });
}

nxOcioDisplayFilter::nxOcioDisplayFilter(const char* inputSpace, const char* display,
                                         const char* view) {
  processor_ = Guarded(text::kDisplayPrefix, [&]() -> std::shared_ptr<const nxOcioProcessor> {
    OCIO::ConstConfigRcPtr config = OCIO::GetCurrentConfig();
    // The input is a project's space, with the stand-ins' fallbacks the other filters take.
    OCIO::ConstColorSpaceRcPtr source = FindSpace(config, OrEmpty(inputSpace));
    SayMissingSpaces(config, OrEmpty(inputSpace));
    if (!source) return nullptr;
    const char* displaySpace =
        config->getDisplayViewColorSpaceName(OrEmpty(display), OrEmpty(view));
    return Wrap(config->getProcessor(source->getName(), displaySpace));
  });
}

nxOcioFileInputFilter::nxOcioFileInputFilter(const char* fileName) {
  const nxString name(fileName);
  // These formats hold linear data already.
  if (name.EndsWith(".exr", false) || name.EndsWith(".hdr", false)) return;
  processor_ = Guarded(text::kFileInputPrefix, [&] {
    OCIO::ConstConfigRcPtr config = OCIO::GetCurrentConfig();
    return Wrap(config->getProcessor(nxOcio::gProjectSettings.textures8BitRole.Str(),
                                     nxOcio::gProjectSettings.renderingRole.Str()));
  });
}

std::unique_ptr<nxOcioFilter> nxMakeOcioFilter(const char* from, const char* to) {
  auto filter = std::make_unique<nxOcioFilter>(from, to);
  return filter->HasProcessor() ? std::move(filter) : nullptr;
}

std::unique_ptr<nxOcioDisplayFilter> nxMakeOcioDisplayFilter(const char* inputSpace,
                                                             const char* display,
                                                             const char* view) {
  auto filter = std::make_unique<nxOcioDisplayFilter>(inputSpace, display, view);
  return filter->HasProcessor() ? std::move(filter) : nullptr;
}

std::unique_ptr<nxOcioFileInputFilter> nxMakeOcioFileInputFilter(const char* fileName) {
  auto filter = std::make_unique<nxOcioFileInputFilter>(fileName);
  return filter->HasProcessor() ? std::move(filter) : nullptr;
}

namespace nxOcio {

void ProjectSettings::RemakeColourSpaceTransformShaderParams() {
  std::unique_ptr<nxFColFilter> next;
  if (useOcio) next = nxMakeOcioFilter(shaderParamsRole.Str(), renderingRole.Str());
  shaderParamsTransform = std::move(next);
}

void ProjectSettings::RemakeColourSpaceTransform8bitTextures() {
  std::unique_ptr<nxFColFilter> next;
  if (useOcio) next = nxMakeOcioFilter(textures8BitRole.Str(), renderingRole.Str());
  textures8BitTransform = std::move(next);
}

bool FindBestMatch(int& index, const nxKeyedIntHint<nxString>& hint, const nxString& p1,
                   const nxString& p2) {
  return BestMatch(index, hint, {&p1, &p2});
}
bool FindBestMatch(int& index, const nxKeyedIntHint<nxString>& hint, const nxString& p1,
                   const nxString& p2, const nxString& p3) {
  return BestMatch(index, hint, {&p1, &p2, &p3});
}
bool FindBestMatch(int& index, const nxKeyedIntHint<nxString>& hint, const nxString& p1,
                   const nxString& p2, const nxString& p3, const nxString& p4) {
  return BestMatch(index, hint, {&p1, &p2, &p3, &p4});
}
bool FindBestMatch(int& index, const nxKeyedIntHint<nxString>& hint, const nxString& p1,
                   const nxString& p2, const nxString& p3, const nxString& p4, const nxString& p5) {
  return BestMatch(index, hint, {&p1, &p2, &p3, &p4, &p5});
}

void BuildHintForRoles(nxKeyedIntHint<nxString>& hint) {
  // A project's menus are built when it is made: what it lacks is said afresh.
  ForgetMissingSpaces();
  hint.Clear();
  try {
    OCIO::ConstConfigRcPtr config = OCIO::GetCurrentConfig();
    for (int i = 0; i < config->getNumRoles(); ++i) {
      const char* role = config->getRoleName(i);
      nxString label(role);
      if (OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(role))
        label = label + " (" + space->getName() + ")";
      hint.Add(nxString(role), label);
    }
    for (int i = 0; i < config->getNumColorSpaces(); ++i) {
      const nxString name(config->getColorSpaceNameByIndex(i));
      const nxString lower = name.ToLower();
      if (lower.Contains("linear") && (lower.Contains("709") || lower.Contains("srgb")))
        hint.Add(name, name);
    }
    const nxString linear("linear"), n709("709"), srgb("sRGB"), utility("utility"),
        sceneLinear(text::kSceneLinear), texture("texture");
    AddStandIn(hint, text::kLinearRec709, gProjectSettings.linearRec709Space,
               {&linear, &n709, &srgb, &utility, &sceneLinear});
    AddStandIn(hint, text::kSRGBTexture, gProjectSettings.sRGBTextureSpace, {&srgb, &texture});
    return;
  } catch (const OCIO::Exception& e) {
    ErrorLine(nxString(text::kOcioError) + e.what());
  } catch (...) {
    ErrorLine(text::kUnknownSetup);
  }
  hint.Clear();
  hint.Add(text::kSceneLinear, nxString(text::kSceneLinear) + text::kNoConfiguration);
  hint.Add(text::kLinearRec709, nxString(text::kLinearRec709) + text::kNoConfiguration);
  hint.Add(text::kSRGBTexture, nxString(text::kSRGBTexture) + text::kNoConfiguration);
}

void BuildHintForDisplay(bool useOcio, int& defaultIndex, nxKeyedIntHint<nxOcioDisplayView>& hint) {
  hint.Clear();
  defaultIndex = 0;
  if (!useOcio) {
    hint.Add(nxOcioDisplayView(), text::kPlainSRGB);
    return;
  }
  try {
    OCIO::ConstConfigRcPtr config = OCIO::GetCurrentConfig();
    const nxString defaultDisplay(config->getDefaultDisplay());
    const nxString defaultView(config->getDefaultView(defaultDisplay.Str()));
    config->getDisplayViewColorSpaceName(defaultDisplay.Str(), defaultView.Str());
    int number = 0;
    for (int d = 0; d < config->getNumDisplays(); ++d) {
      const nxString display(config->getDisplay(d));
      for (int v = 0; v < config->getNumViews(display.Str()); ++v) {
        const nxString view(config->getView(display.Str(), v));
        hint.Add(nxOcioDisplayView(display, view), view + " (" + display + ")");
        if (display == defaultDisplay && view == defaultView) defaultIndex = number;
        ++number;
      }
    }
    return;
  } catch (const OCIO::Exception& e) {
    ErrorLine(nxString(text::kOcioError) + e.what());
  } catch (...) {
    ErrorLine(text::kUnknownSetup);
  }
  hint.Clear();
  hint.Add(nxOcioDisplayView(), text::kNoConfigurationItem);
  defaultIndex = 0;
}

int DefaultRenderingIndex(const nxKeyedIntHint<nxString>& roles) {
  int index = roles.FindKey(text::kSceneLinear);
  if (index < 0) index = roles.FindKey(text::kRendering);
  if (index < 0) FindBestMatch(index, roles, "linear", "rendering", "scene");
  return index;
}

int DefaultShaderParamsIndex(const nxKeyedIntHint<nxString>& roles) {
  const int index = roles.FindKey(text::kLinearRec709);
  return index < 0 ? 0 : index;
}

int DefaultTextures8BitIndex(const nxKeyedIntHint<nxString>& roles) {
  const int index = roles.FindKey(text::kSRGBTexture);
  return index < 0 ? 0 : index;
}

}  // namespace nxOcio

nxFCol nxManRgb::ToRender() const {
  switch (tag) {
    case kNxColourTagShaderParam:
    case kNxColourTagShaderParamAlso:
    case kNxColourTagBlueSky:
      // The blue-sky tag is a shader-parameter colour by another name. The spectral flag of
      // nxColourConvert::gProjectSettings is carried but not acted on here.
      if (const nxFColFilter* transform = nxOcio::gProjectSettings.shaderParamsTransform.get())
        return (*transform)(Rgb());
      return Rgb();
    default:
      return Rgb();
  }
}

nxFCol nxManRgb::ToDisplay() const { return Rgb(); }
