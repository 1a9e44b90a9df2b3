// Parameter hints: their settings, the integer menu, the file filters and the shared defaults.
#include "nxlib/nodes/param_hint.h"

#include <new>

#include "nxlib/nodes/report.h"

namespace {
// Storage of the shared hints: nodes declared by other load-time initialisers may take their
// addresses before they are built, and they are never destroyed (no order problems at exit).
alignas(nxIntHint) unsigned char defaultIntHintStorage[sizeof(nxIntHint)];
alignas(nxDoubleHint) unsigned char defaultDoubleHintStorage[sizeof(nxDoubleHint)];

// Builds both hints in place with placement new. Nothing calls their destructors, so the objects
// outlast every static destructor of the process.
struct DefaultHintsInitialiser {
  DefaultHintsInitialiser() {
    new (defaultIntHintStorage) nxIntHint;
    new (defaultDoubleHintStorage) nxDoubleHint;
  }
};
// Its constructor runs with this file's load-time initialisers. Until then the two getters below
// return addresses that may be stored but not read through.
const DefaultHintsInitialiser default_hints_initialiser;
}  // namespace

nxIntHint* nxDefaultIntHint() { return reinterpret_cast<nxIntHint*>(defaultIntHintStorage); }
nxDoubleHint* nxDefaultDoubleHint() {
  return reinterpret_cast<nxDoubleHint*>(defaultDoubleHintStorage);
}

// Param ties each member to the name by which SetParam and GetParam reach it and gives it its
// default. The names are therefore part of the interface.
nxIntHint::nxIntHint() {
  Param(doRange_, "do_range", 0);
  Param(doMenu_, "do_menu", 0);
  Param(minValue_, "min_value", 0);
  Param(maxValue_, "max_value", 10);
}

// Item numbers are positions in two parallel vectors. On a fresh hint (range 0 to 10), item 3 with
// value 20 makes four items and raises the maximum to 20. A negative item reports an error and
// leaves the range and the items alone.
void nxIntHint::SetMenuItemTextAndValue(int item, const nxString& text, int value) {
  doRange_ = 0;
  doMenu_ = 1;
  if (item < 0) {
    nxError(
        "nxIntHint: First menu item must have index 0, and the rest must be ordered "
        "consecutively.");
    return;
  }
  // The range only grows here: replacing an item or clearing the menu does not narrow it again.
  if (value < minValue_) minValue_ = value;
  if (value > maxValue_) maxValue_ = value;
  const size_t needed = static_cast<size_t>(item) + 1;
  // Grows only when too short, so rewriting an early item keeps the later ones. Skipped positions
  // get an empty text and the value 0.
  if (menuTexts_.size() < needed) menuTexts_.resize(needed);
  if (menuValues_.size() < needed) menuValues_.resize(needed, 0);
  menuTexts_[static_cast<size_t>(item)] = text;
  menuValues_[static_cast<size_t>(item)] = value;
}

void nxIntHint::ClearMenu() {
  menuTexts_.clear();
  menuValues_.clear();
}

// With duplicate values the lowest index wins. Skipped positions hold 0 and so can match a search
// for 0.
int nxIntHint::MenuItemIndexFromValue(int value) const {
  for (size_t i = 0; i < menuValues_.size(); ++i) {
    if (menuValues_[i] == value) return static_cast<int>(i);
  }
  return -1;
}

// The order of these calls sets the parameters' indices in every hint that calls this, so a new
// setting in the middle shifts those after it.
void nxRealRangeSettings::Declare(nxBase& hint) {
  hint.Param(minValue, "min_value", 0.0);
  hint.Param(maxValue, "max_value", 1.0);
  hint.Param(focusValue, "focus_value", 0.0);
  hint.Param(focusPower, "focus_power", 1.0);
  hint.Param(rollerSpeed, "roller_speed", 1.0);
  hint.Param(rollerMinStep, "roller_min_step", 1.0);
  hint.Param(rollerShouldLoop, "roller_should_loop", 0);
  hint.Param(doExtendedLower, "do_extended_lower", 0);
  hint.Param(doExtendedUpper, "do_extended_upper", 0);
  hint.Param(unitIsKm, "unit_is_km", 0);
  hint.Param(unitIsMetre, "unit_is_metre", 0);
  hint.Param(unitIsMillimetre, "unit_is_millimetre", 0);
  hint.Param(unitIsDegree, "unit_is_degree", 0);
}

nxFColHint::nxFColHint() {
  Param(styleFlags_, "fcol_style_flags", 0);
  Param(rollerMinStep_, "roller_min_step", 0.01f);
}

// Writes through the parameter system instead of assigning the member, so the name must match the
// one declared in the constructor.
void nxFColHint::SetStyleFlags(StyleFlags flags) {
  SetParam("fcol_style_flags", static_cast<int>(flags), nxWhoSystem, true);
}

nxStringHint::nxStringHint() { Param(styleFlags_, "string_style_flags", 0); }

void nxStringHint::SetStyleFlags(StyleFlags flags) {
  SetParam("string_style_flags", static_cast<int>(flags), nxWhoSystem, true);
}

nxLinkHint::nxLinkHint() {
  Param(isImageFile_, "is_image_file_flag", 0);
  Param(isHeightfieldFile_, "is_heightfield_file_flag", 0);
  Param(isObjectFile_, "is_object_file_flag", 0);
}

// The flag is passed as unsigned char, the type of the member it is stored in.
void nxLinkHint::SetIsImageFile(bool is) {
  SetParam("is_image_file_flag", static_cast<unsigned char>(is), nxWhoSystem, true);
}

void nxLinkHint::SetIsHeightfieldFile(bool is) {
  SetParam("is_heightfield_file_flag", static_cast<unsigned char>(is), nxWhoSystem, true);
}

void nxLinkHint::SetIsObjectFile(bool is) {
  SetParam("is_object_file_flag", static_cast<unsigned char>(is), nxWhoSystem, true);
}

// Both vectors grow together, which keeps entry i of one matched to entry i of the other.
// Descriptions are compared whole, and an extension added twice is listed twice.
void nxLinkHint::AddFileFilter(const nxString& description, const nxString& extension) {
  for (size_t i = 0; i < descriptions_.size(); ++i) {
    if (descriptions_[i] == description) {
      extensions_[i].push_back(extension);
      return;
    }
  }
  descriptions_.push_back(description);
  extensions_.push_back({extension});
}

bool nxLinkHint::GetFileFilterAtIndex(const unsigned int& item, nxString& description,
                                      std::vector<nxString>& extensions) const {
  description = nxString();
  extensions.clear();
  // The item is unsigned, so a negative index converted by the caller arrives as a very large
  // number and fails the upper bound.
  if (descriptions_.empty() || descriptions_.size() != extensions_.size() ||
      item >= descriptions_.size()) {
    return false;
  }
  description = descriptions_[item];
  extensions = extensions_[item];
  return true;
}
