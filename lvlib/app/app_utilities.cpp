// The application layer's small shared helpers.
#include "lvlib/app/app_utilities.h"

#include <cmath>

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/utilities.h"
#include "orvane/graphics/opengl_calls.h"

namespace {
// 1/2.2 as single precision holds it.
constexpr float kDisplayGamma = 0.45454544f;
// In order of preference: apGetDefaultFontPath tries them from the left and stops at the first one
// found.
constexpr const char* kPreferredFonts[] = {"Arial", "Verdana", "Tahoma"};

// 0 and 1 stay as they are, 0.5 becomes about 0.73 and 2 about 1.37, so values above 1 are not
// clamped. A negative finite value gives NaN, because the exponent is not a whole number.
float Gamma(float value) { return std::pow(value, kDisplayGamma); }

std::string Three(double a, double b, double c) {
  return Orvane::OVToString<double>(a) + ", " + Orvane::OVToString<double>(b) + ", " +
         Orvane::OVToString<double>(c);
}
}  // namespace

void apSnapNodeToPlanetSurface(nxBase* node) {
  if (!node) return;
  // The cast gives null both for a null handler and for one of another type, so the single test
  // below covers both.
  auto* handler = dynamic_cast<apPreviewHandler*>(node->PreviewHandler());
  apProject* project = LV2Core::Instance()->GetProject();
  if (!handler || !project) return;
  const nxVector position = handler->HandlePositionTForInteraction();
  nxVector surface;
  // surface is read only after a successful lookup. The move takes an offset, not a target: a
  // handle at (0, 5, 0) over a surface point (0, 2, 0) is moved by (0, -3, 0).
  if (project->GetClosestPlanetPointFromPoint(position, surface))
    handler->MoveHandlePositionT(surface - position, nxWhoUserIndirect);
}

nxBase* apFindNodeByPath(const nxString& path) {
  apProject* project = LV2Core::Instance()->GetProject();
  if (!project) return nullptr;
  if (path == project->NameAndPath()) return project;
  return project->NodeByPath(path);
}

void apFColToGL3fGamma(const nxFCol& colour) {
  Orvane::OVGetOpenGLCalls().color3f(Gamma(colour.r), Gamma(colour.g), Gamma(colour.b));
}

// Alpha is a blending weight and not a light intensity, so it does not go through Gamma.
void apFColToGL4fGamma(const nxFCol& colour, const float& alpha) {
  Orvane::OVGetOpenGLCalls().color4f(Gamma(colour.r), Gamma(colour.g), Gamma(colour.b), alpha);
}

void apPrintFCol(nxFCol& colour, std::string label) {
  Orvane::OVPrintMessage(label + " rgb = " + Orvane::OVToString<float>(colour.r) + ", " +
                         Orvane::OVToString<float>(colour.g) + ", " +
                         Orvane::OVToString<float>(colour.b));
}

void apPrint2Vector(const nx2Vector& v, std::string label) {
  Orvane::OVPrintMessage(label + " xy = " + Orvane::OVToString<double>(v.x) + ", " +
                         Orvane::OVToString<double>(v.y));
}

void apPrintVector(const nxVector& v, std::string label) {
  Orvane::OVPrintMessage(label + " xyz = " + Three(v.x, v.y, v.z));
}

void apPrintBoundingBox(const nxBoundingBox& box, std::string label) {
  Orvane::OVPrintMessage(label + " bbox min-" + "xyz = " + Three(box.min.x, box.min.y, box.min.z) +
                         ", max-xyz = " + Three(box.max.x, box.max.y, box.max.z));
}

std::vector<nxString> apGetPreferredFontNames() {
  std::vector<nxString> names;
  for (const char* name : kPreferredFonts) names.emplace_back(name);
  return names;
}

bool apGetDefaultFontPath(nxString& path) {
  // Cleared before the search, so that a false result never leaves the caller's old path in place.
  path = nxString();
  for (const nxString& name : apGetPreferredFontNames()) {
    std::string found;
    if (Orvane::OVGetFontPathFromName(std::string(name.Str()), found)) {
      path = nxString(found.c_str());
      return true;
    }
  }
  return false;
}

std::string apSpacesToDashes(const std::string& text) {
  std::string out = text;
  const size_t blank = out.find(' ');
  // The test for npos guards the index; a text without a blank comes back unchanged.
  if (blank != std::string::npos) out[blank] = '-';
  return out;
}

std::string apSpacesToDashes(const char* text) {
  // A std::string can't be built from null, so null counts as empty text. The explicit std::string
  // also selects the other overload; passing the pointer on would call this function again.
  return apSpacesToDashes(std::string(text ? text : ""));
}

nxString apSpacesToDashesInString(const nxString& text) {
  std::string out(text.Str());
  for (char& c : out)
    if (c == ' ') c = '-';
  return nxString(out.c_str());
}
