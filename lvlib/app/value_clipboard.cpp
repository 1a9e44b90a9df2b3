// Coordinates and colours on the framework clipboard.
#include "lvlib/app/value_clipboard.h"

#include <locale>
#include <sstream>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/param_type.h"
#include "orvane/input/clipboard.h"

namespace {

// The classic locale keeps the decimal point a "." and adds no digit grouping, whatever the global
// locale is. Default stream precision gives six significant digits, so 1234.5678 is written as
// 1234.57.
template <typename T>
std::string TripleText(const char* prefix, T a, T b, T c) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << prefix << a << ", " << b << ", " << c;
  return out.str();
}

}  // namespace

std::string apCoordinatesText(const nxVector& v) { return TripleText("xyz: ", v.x, v.y, v.z); }

std::string apColourText(const nxFCol& c) { return TripleText("rgb: ", c.r, c.g, c.b); }

// Puts the vector on the clipboard twice: as rounded text, and as three raw doubles that
// apPasteCoordinates reads back without that rounding. Synchronise follows once both forms are
// added.
void apCopyCoordinates(const nxVector& v) {
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  clipboard->AddText(apCoordinatesText(v));
  const double xyz[3] = {v.x, v.y, v.z};
  clipboard->AddCustomData(kLV2CoordinatesClipType, xyz, sizeof(xyz));
  clipboard->Synchronise();
}

bool apCoordinatesOnClipboard() {
  return Orvane::OVClipboard::Instance()->DoYouHaveThisCustomDataType(kLV2CoordinatesClipType);
}

// On any failure v keeps its value, as it is assigned only after the last check.
bool apPasteCoordinates(nxVector& v) {
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  if (!clipboard->DoYouHaveThisCustomDataType(kLV2CoordinatesClipType)) return false;
  double xyz[3] = {0.0, 0.0, 0.0};
  // The stored size must match the array exactly before anything is copied into it.
  if (clipboard->GetCustomDataSize(kLV2CoordinatesClipType) != sizeof(xyz)) return false;
  if (!clipboard->CopyCustomData(kLV2CoordinatesClipType, xyz, sizeof(xyz))) return false;
  v = nxVector(xyz[0], xyz[1], xyz[2]);
  return true;
}

// A null node, a parameter of another type or a failed read returns early and leaves the clipboard
// as it was.
void apCopyParamCoordinates(nxBase* node, const unsigned int& paramIndex) {
  if (node == nullptr) return;
  const int index = static_cast<int>(paramIndex);
  nxVector value;
  switch (node->ParamType(index)) {
    case kNxParamVector:
      if (!node->GetParam(index, value, nxWhoSystem, nullptr)) return;
      break;
    case kNxParam2Vector: {
      nx2Vector flat;
      if (!node->GetParam(index, flat, nxWhoSystem, nullptr)) return;
      // A two-part value lies in the xz plane: (3, 7) is copied as (3, 0, 7).
      value = nxVector(flat.x, 0.0, flat.y);
      break;
    }
    default:
      return;
  }
  apCopyCoordinates(value);
}

void apCopyColour(const nxFCol& c) {
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  clipboard->AddText(apColourText(c));
  // Colours travel as floats, coordinates as doubles; apPasteColour must use the same element type
  // and count, or its size check fails.
  const float rgb[3] = {c.r, c.g, c.b};
  clipboard->AddCustomData(kLV2ColourClipType, rgb, sizeof(rgb));
  clipboard->Synchronise();
}

bool apColourOnClipboard() {
  return Orvane::OVClipboard::Instance()->DoYouHaveThisCustomDataType(kLV2ColourClipType);
}

// Like apPasteCoordinates, it changes its argument only when it returns true.
bool apPasteColour(nxFCol& c) {
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  if (!clipboard->DoYouHaveThisCustomDataType(kLV2ColourClipType)) return false;
  float rgb[3] = {0.0f, 0.0f, 0.0f};
  if (clipboard->GetCustomDataSize(kLV2ColourClipType) != sizeof(rgb)) return false;
  if (!clipboard->CopyCustomData(kLV2ColourClipType, rgb, sizeof(rgb))) return false;
  c = nxFCol(rgb[0], rgb[1], rgb[2]);
  return true;
}
