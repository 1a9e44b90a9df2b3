// SkyPaintReadWriteSupport: reads a sky paint node's custom project data and writes it back.
#pragma once

#include <vector>

#include "nxlib/foundation/string.h"

class SkyPaint;

class SkyPaintReadWriteSupport {
 public:
  enum class Kind { kProjection, kCubemap, kVec4fArray, kPackageOfLvvNodes, kOther };

  // Packages of nodes that older projects kept inside the paint; kept and written back as read.
  struct PackageOfLvvNodes {
    nxString name;
    nxString text;
  };

  explicit SkyPaintReadWriteSupport(SkyPaint& owner) : owner_(owner) {}

  // The reader needs no element filters.
  void SetupXMLFilters() {}
  // Every valid slot, then every kept package; always 1.
  int WriteXMLCustomData(nxString indent, nxString& out);
  void HandleXMLCustomElement(const nxString& element, const char** attributes);
  void HandleXMLCustomCharacterData(const nxString& text);
  void HandleXMLCustomElementClosed(const nxString& element);

  const std::vector<PackageOfLvvNodes>& Packages() const { return packages_; }
  int CurrentViewpointIndex() const { return viewpointIndex_; }

 private:
  void StartProjection(const char** attributes);
  void EndFace();

  SkyPaint& owner_;
  nxString elementName_;
  Kind kind_ = Kind::kOther;
  nxString text_;
  int viewpointIndex_ = -1;
  double position_[3] = {0.0, 0.0, 0.0};
  nxString faceName_;
  nxString packageName_;
  std::vector<PackageOfLvvNodes> packages_;
};
