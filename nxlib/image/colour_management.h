// Colour management through OpenColorIO: the project's settings, menus of roles, colour spaces
// and displays with best matching, the OCIO colour filters and the project colour flags.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/nodes/param_hint.h"

// Every message and fixed menu text of colour management, in one place.
namespace nxOcioText {
inline constexpr char kOcioError[] = "OpenColorIO Error: ";
inline constexpr char kUnknownSetup[] = "Unknown exception during OCIO setup.";
inline constexpr char kTransformPrefix[] = "nxOcioTransform: ";
inline constexpr char kDisplayPrefix[] = "nxOcioFilter: ";
inline constexpr char kFileInputPrefix[] = "nxOcioFileInputTransform: ";
inline constexpr char kNoConfiguration[] = " < No OCIO configuration >";
inline constexpr char kNoConfigurationItem[] = "< No OCIO configuration >";
inline constexpr char kNotFound[] = " < not found >";
inline constexpr char kFound[] = ", found: ";
inline constexpr char kSceneLinear[] = "scene_linear";
inline constexpr char kRendering[] = "rendering";
inline constexpr char kLinearRec709[] = "linear_rec709";
inline constexpr char kSRGBTexture[] = "sRGB_texture";
inline constexpr char kPlainSRGB[] = "sRGB";
}  // namespace nxOcioText

// Colour tags of nxManRgb that ToRender converts.
inline constexpr int32_t kNxColourTagShaderParam = 100;
inline constexpr int32_t kNxColourTagShaderParamAlso = 200;
inline constexpr int32_t kNxColourTagBlueSky = 32100;

// A menu whose item i carries key i; items are added with value = index. Parameter
// declarations take Hint().
template <class T>
class nxKeyedIntHint {
 public:
  void Clear() {
    keys_.clear();
    hint_.ClearMenu();
  }
  void Add(const T& key, const nxString& text) {
    const int index = NumItems();
    keys_.push_back(key);
    hint_.SetMenuItemTextAndValue(index, text, index);
  }
  int NumItems() const { return static_cast<int>(keys_.size()); }
  // index must lie below NumItems().
  const T& Key(int index) const { return keys_[static_cast<size_t>(index)]; }
  nxString Text(int index) const { return hint_.MenuItemTextFromIndex(index); }
  // The first item with exactly that key, or -1.
  int FindKey(const T& key) const {
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i] == key) return static_cast<int>(i);
    }
    return -1;
  }
  nxIntHint& Hint() { return hint_; }
  const nxIntHint& Hint() const { return hint_; }

 private:
  std::vector<T> keys_;
  nxIntHint hint_;
};

using nxOcioDisplayView = std::pair<nxString, nxString>;

class nxOcioProcessor;  // the OCIO processor, known only to the adapter

// A filter through one OCIO processor; the colour passes unchanged without one. applyRGB is
// safe from many threads, so one filter serves a whole render.
class nxOcioProcessorFilter : public nxFColFilter {
 public:
  ~nxOcioProcessorFilter() override;
  nxFCol operator()(const nxFCol& colour) const override;
  bool HasProcessor() const { return processor_ != nullptr; }

 protected:
  nxOcioProcessorFilter() = default;
  std::shared_ptr<const nxOcioProcessor> processor_;
};

// From one colour space (or role) to another.
class nxOcioFilter : public nxOcioProcessorFilter {
 public:
  nxOcioFilter(const char* from, const char* to);
};

// From an input colour space to a display and view.
class nxOcioDisplayFilter : public nxOcioProcessorFilter {
 public:
  nxOcioDisplayFilter(const char* inputSpace, const char* display, const char* view);
};

// From the project's 8-bit texture space to its rendering space, for an image file; none for
// linear files (".exr", ".hdr").
class nxOcioFileInputFilter : public nxOcioProcessorFilter {
 public:
  explicit nxOcioFileInputFilter(const char* fileName);
};

// Null when no processor could be made, after its one error line. A space the configuration lacks
// (the stand-ins falling back to the spaces the role menu found for them) is an error of the
// project instead, said once in one ERROR line when a display filter is next made: that is when
// a render uses colour management. BuildHintForRoles and nxOcioReloadConfig start afresh.
std::unique_ptr<nxOcioFilter> nxMakeOcioFilter(const char* from, const char* to);
std::unique_ptr<nxOcioDisplayFilter> nxMakeOcioDisplayFilter(const char* inputSpace,
                                                             const char* display, const char* view);
std::unique_ptr<nxOcioFileInputFilter> nxMakeOcioFileInputFilter(const char* fileName);

// Colour management is always built in; the project's useOcio decides whether it is used.
bool nxHasOcio();
// Reads the configuration named by $OCIO afresh (the built-in one without it); the menus built
// before keep what they hold.
void nxOcioReloadConfig();

namespace nxOcio {

// The project-wide settings. Changed only on the main thread, never during a render; read by
// the render's threads.
struct ProjectSettings {
  // A byte so that the project's boolean parameter binds to it directly.
  unsigned char useOcio = 0;
  nxString display;
  nxString view;
  int32_t displayIndex = 0;
  int32_t displayParam = -1;
  int32_t viewParam = -1;
  int32_t displayIndexParam = -1;
  nxKeyedIntHint<nxOcioDisplayView>* displayKeys = nullptr;  // not owned
  nxString renderingRole;
  int32_t renderingIndex = 0;
  int32_t renderingRoleParam = -1;
  int32_t renderingIndexParam = -1;
  nxKeyedIntHint<nxString>* renderingKeys = nullptr;  // not owned
  nxString shaderParamsRole;
  int32_t shaderParamsIndex = 0;
  int32_t shaderParamsRoleParam = -1;
  int32_t shaderParamsIndexParam = -1;
  nxKeyedIntHint<nxString>* shaderParamsKeys = nullptr;  // not owned
  nxString textures8BitRole;
  int32_t textures8BitIndex = 0;
  int32_t textures8BitRoleParam = -1;
  int32_t textures8BitIndexParam = -1;
  nxKeyedIntHint<nxString>* textures8BitKeys = nullptr;  // not owned
  nxKeyedIntHint<nxOcioDisplayView> displayHint;
  nxKeyedIntHint<nxString> rolesHint;
  nxString linearRec709Space;
  nxString sRGBTextureSpace;
  std::unique_ptr<nxFColFilter> shaderParamsTransform;
  std::unique_ptr<nxFColFilter> textures8BitTransform;

  // From shaderParamsRole (textures8BitRole) to renderingRole while useOcio is on, else none.
  void RemakeColourSpaceTransformShaderParams();
  void RemakeColourSpaceTransform8bitTextures();
};

extern ProjectSettings gProjectSettings;

// The menu item whose lower-cased text contains the most heavily weighted lower-cased patterns
// (weights 5, 4, 3, 2, 1 in order; empty patterns count nothing); the first of equal maxima.
// index is 0 and the answer false when nothing scores.
bool FindBestMatch(int& index, const nxKeyedIntHint<nxString>& hint, const nxString& p1,
                   const nxString& p2);
bool FindBestMatch(int& index, const nxKeyedIntHint<nxString>& hint, const nxString& p1,
                   const nxString& p2, const nxString& p3);
bool FindBestMatch(int& index, const nxKeyedIntHint<nxString>& hint, const nxString& p1,
                   const nxString& p2, const nxString& p3, const nxString& p4);
bool FindBestMatch(int& index, const nxKeyedIntHint<nxString>& hint, const nxString& p1,
                   const nxString& p2, const nxString& p3, const nxString& p4, const nxString& p5);

// Roles, then linear Rec. 709 and sRGB colour spaces, then the stand-ins "linear_rec709" and
// "sRGB_texture"; sets linearRec709Space and sRGBTextureSpace of gProjectSettings.
void BuildHintForRoles(nxKeyedIntHint<nxString>& hint);
// Every (display, view) pair, or the single "sRGB" item without useOcio.
void BuildHintForDisplay(bool useOcio, int& defaultIndex, nxKeyedIntHint<nxOcioDisplayView>& hint);

// The project's default selections from the built menus.
int DefaultRenderingIndex(const nxKeyedIntHint<nxString>& roles);
int DefaultShaderParamsIndex(const nxKeyedIntHint<nxString>& roles);
int DefaultTextures8BitIndex(const nxKeyedIntHint<nxString>& roles);

}  // namespace nxOcio

namespace nxColourConvert {
// The project's colour flags; nothing in the system sets them yet.
struct ProjectSettings {
  bool wideGamut = false;  // colours are in the internal wide-gamut space
  bool spectral = false;   // colours are evaluated at the thread's wavelengths
};
extern ProjectSettings gProjectSettings;
}  // namespace nxColourConvert
