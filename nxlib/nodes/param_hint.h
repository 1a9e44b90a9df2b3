// Parameter hints: nodes whose own parameters tell editors how to present a parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "nxlib/nodes/base.h"

// Base of every hint. Hints are made directly, never placed in a tree, and not owned by the
// parameters that point at them. Their settings are parameters, read and written by name.
class nxParamHint : public nxBase {
 public:
  nxParamHint() = default;
};

class nxIntHint : public nxParamHint {
 public:
  nxIntHint();

  // Switches the hint to a menu and widens the range to value; items must be numbered from 0.
  void SetMenuItemTextAndValue(int item, const nxString& text, int value);
  // "do_menu" stays as it is.
  void ClearMenu();
  int NumMenuItems() const { return static_cast<int>(menuTexts_.size()); }
  nxString MenuItemTextFromIndex(int item) const { return menuTexts_[static_cast<size_t>(item)]; }
  int ValueFromMenuItemIndex(int item) const { return menuValues_[static_cast<size_t>(item)]; }
  // The first item with that value, or -1.
  int MenuItemIndexFromValue(int value) const;

  bool DoRange() const { return doRange_ != 0; }
  bool DoMenu() const { return doMenu_ != 0; }
  int MinValue() const { return minValue_; }
  int MaxValue() const { return maxValue_; }

 private:
  unsigned char doRange_ = 0;
  unsigned char doMenu_ = 0;
  int minValue_ = 0;
  int maxValue_ = 10;
  std::vector<nxString> menuTexts_;
  std::vector<int32_t> menuValues_;
};

// The settings that real and vector hints share, declared in this order.
struct nxRealRangeSettings {
  double minValue = 0.0;
  double maxValue = 1.0;
  double focusValue = 0.0;
  double focusPower = 1.0;
  double rollerSpeed = 1.0;
  double rollerMinStep = 1.0;
  unsigned char rollerShouldLoop = 0;
  unsigned char doExtendedLower = 0;
  unsigned char doExtendedUpper = 0;
  unsigned char unitIsKm = 0;
  unsigned char unitIsMetre = 0;
  unsigned char unitIsMillimetre = 0;
  unsigned char unitIsDegree = 0;

  void Declare(nxBase& hint);
};

class nxDoubleHint : public nxParamHint {
 public:
  nxDoubleHint() { settings_.Declare(*this); }
  const nxRealRangeSettings& Settings() const { return settings_; }

 private:
  nxRealRangeSettings settings_;
};

class nxVectorHint : public nxParamHint {
 public:
  nxVectorHint() { settings_.Declare(*this); }
  const nxRealRangeSettings& Settings() const { return settings_; }

 private:
  nxRealRangeSettings settings_;
};

class nxFColHint : public nxParamHint {
 public:
  enum StyleFlags : int32_t {
    kNxFColStyleNormal = 0,
    kNxFColStyleSwatchOnly = 1,
  };

  nxFColHint();
  // Forced writes with the system as changer.
  void SetStyleFlags(StyleFlags flags);
  StyleFlags GetStyleFlags() const { return static_cast<StyleFlags>(styleFlags_); }

 private:
  int styleFlags_ = 0;
  float rollerMinStep_ = 0.01f;
};

class nxStringHint : public nxParamHint {
 public:
  enum StyleFlags : int32_t {
    kNxStringStyleNone = 0,
    kNxStringStyleStatic = 1,
    kNxStringStyleNoLabel = 2,
    kNxStringStyleSeparator = 4,
    kNxStringStyleMultiline = 8,
    kNxStringStyleMultilineLabelAbove = 16,
  };

  nxStringHint();
  void SetStyleFlags(StyleFlags flags);
  StyleFlags GetStyleFlags() const { return static_cast<StyleFlags>(styleFlags_); }

 private:
  int styleFlags_ = 0;
};

class nxPtrHint : public nxParamHint {};
class nxBoolHint : public nxParamHint {};
class nx2VectorHint : public nxParamHint {};

class nxLinkHint : public nxParamHint {
 public:
  using ValidationFunc = std::function<bool(const nxString& file)>;

  nxLinkHint();

  void SetIsImageFile(bool is);
  void SetIsHeightfieldFile(bool is);
  void SetIsObjectFile(bool is);
  bool GetIsImageFile() const { return isImageFile_ != 0; }
  bool GetIsHeightfieldFile() const { return isHeightfieldFile_ != 0; }
  bool GetIsObjectFile() const { return isObjectFile_ != 0; }

  // A second extension for a description already listed joins that filter.
  void AddFileFilter(const nxString& description, const nxString& extension);
  void AddGenericFileFilter() { AddFileFilter("GENERIC", "GENERIC"); }
  int GetNumFileFilters() const { return static_cast<int>(descriptions_.size()); }
  // Empties both outputs first; false without filters or for an item out of range.
  bool GetFileFilterAtIndex(const unsigned int& item, nxString& description,
                            std::vector<nxString>& extensions) const;

  // Stored for the application's file choosers.
  void SetFileValidationFunc(const ValidationFunc& func) { validation_ = func; }
  ValidationFunc GetFileValidationFunc() const { return validation_; }

 private:
  unsigned char isImageFile_ = 0;
  unsigned char isHeightfieldFile_ = 0;
  unsigned char isObjectFile_ = 0;
  std::vector<nxString> descriptions_;
  std::vector<std::vector<nxString>> extensions_;
  ValidationFunc validation_;
};

// The shared default hints, alive for the life of the library: parameters declared without a
// hint point at them. Their addresses are fixed before they are constructed at load.
nxIntHint* nxDefaultIntHint();
nxDoubleHint* nxDefaultDoubleHint();
