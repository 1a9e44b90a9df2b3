// The sky paint node's custom project data: a flat run of projection elements, each with one
// cubemap of six face blobs, followed by the kept packages.
#include "plugins/corenodes/planet/sky_paint_read_write_support.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/report.h"
#include "plugins/corenodes/planet/sky_paint.h"

namespace {

constexpr int kBlobLevel = 9;

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

nxString Number(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return nxString(buffer);
}

nxString Number(int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return nxString(buffer);
}

// ` name = "value"`, the value escaped.
nxString Attribute(const char* name, const nxString& value) {
  nxString escaped(value);
  escaped.MakeXMLLegal();
  return nxString(" ") + name + " = \"" + escaped + "\"";
}

// The integer at the start of text (white space and a sign allowed, anything after the digits
// ignored); false without digits or outside 32 bits.
bool ReadInt(const char* text, long long& value) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  value = v;
  return true;
}

// Three numbers separated by white space; (0, 0, 0) when fewer can be read.
void ReadPosition(const char* text, double position[3]) {
  double v[3];
  const char* at = text;
  for (double& c : v) {
    char* end = nullptr;
    c = std::strtod(at, &end);
    if (end == at) {
      position[0] = position[1] = position[2] = 0.0;
      return;
    }
    at = end;
  }
  for (int i = 0; i < 3; ++i) position[i] = v[i];
}

}  // namespace

int SkyPaintReadWriteSupport::WriteXMLCustomData(nxString indent, nxString& out) {
  out = nxString();
  const nxString& I = indent;
  for (int i = 0; i < SkyPaint::kNumSlots; ++i) {
    const SkyPaint::ProjectionState& slot = owner_.Slot(i);
    if (!slot.valid) continue;
    const nxString n = Number(i + 1);
    const nxString position = Number("%.6g", slot.position.x) + " " +
                              Number("%.6g", slot.position.y) + " " +
                              Number("%.6g", slot.position.z);
    out += I + "<projection" + Attribute("name", nxString("viewpoint_") + n) +
           Attribute("idxb1", n) + Attribute("position", position) + ">";
    out += nxString("\n") + I + "\t<cubemap" + Attribute("name", nxString("cubemap_") + n) +
           Attribute("version", nxString("1")) + ">";
    for (int f = 0; f < kSkyPaintNumFaces; ++f) {
      const nxImage& face = *slot.faces[static_cast<size_t>(f)];
      const size_t size = static_cast<size_t>(face.ByteCount());
      nxString blob;
      if (size > 0) {
        blob = nxXML::EncodeBlobForXML(const_cast<unsigned char*>(face.Pixels()), size, kBlobLevel);
      } else {
        // A face that failed to load goes back as the project had it, so the slot and its
        // position survive the save (an empty face would be ignored on reading).
        blob = slot.unloadedFaces[static_cast<size_t>(f)];
        blob.MakeXMLLegal();
      }
      out += nxString("\n") + I + "\t\t<vec4f_array" +
             Attribute("name", nxString(kSkyPaintFaceNames[f])) + ">" + blob + "</vec4f_array>";
    }
    out += nxString("\n") + I + "\t</cubemap>";
    out += nxString("\n") + I + "</projection>\n";
  }
  for (const PackageOfLvvNodes& package : packages_) {
    nxString text(package.text);
    text.MakeXMLLegal();
    out += I + "<package_of_lvv_nodes" + Attribute("name", package.name) + ">" + text +
           "</package_of_lvv_nodes>\n";
  }
  return 1;
}

void SkyPaintReadWriteSupport::StartProjection(const char** attributes) {
  for (const char** a = attributes; a && a[0]; a += 2) {
    const char* value = a[1] ? a[1] : "";
    if (Is(a[0], "idxb1")) {
      long long number = 0;
      if (!ReadInt(value, number)) {
        // The rest of this element's attributes are not read.
        nxError("Oops!");
        return;
      }
      viewpointIndex_ = static_cast<int>(number - 1 < INT_MIN ? INT_MIN : number - 1);
    } else if (Is(a[0], "position")) {
      ReadPosition(value, position_);
    }
  }
}

void SkyPaintReadWriteSupport::HandleXMLCustomElement(const nxString& element,
                                                      const char** attributes) {
  elementName_ = element;
  text_ = nxString();
  const char* name = element.Str();
  if (Is(name, "projection")) {
    kind_ = Kind::kProjection;
    StartProjection(attributes);
    return;
  }
  kind_ = Is(name, "cubemap")                ? Kind::kCubemap
          : Is(name, "vec4f_array")          ? Kind::kVec4fArray
          : Is(name, "package_of_lvv_nodes") ? Kind::kPackageOfLvvNodes
                                             : Kind::kOther;
  if (kind_ != Kind::kVec4fArray && kind_ != Kind::kPackageOfLvvNodes) return;
  for (const char** a = attributes; a && a[0]; a += 2) {
    if (!Is(a[0], "name")) continue;
    const nxString value(a[1] ? a[1] : "");
    if (kind_ == Kind::kVec4fArray)
      faceName_ = value;
    else
      packageName_ = value;
  }
}

void SkyPaintReadWriteSupport::HandleXMLCustomCharacterData(const nxString& text) {
  try {
    text_ += text;
  } catch (const std::exception&) {
    nxError("Oops!");
  }
}

void SkyPaintReadWriteSupport::EndFace() {
  const int face = SkyPaintFaceIndex(faceName_.Str());
  // Unknown faces, empty faces and faces outside any projection are ignored without a word.
  if (face < 0 || text_.Length() == 0 || viewpointIndex_ < 0) return;
  if (viewpointIndex_ >= SkyPaint::kNumSlots) return;
  owner_.StoreFace(viewpointIndex_, face, nxVector(position_[0], position_[1], position_[2]),
                   text_.Str());
}

void SkyPaintReadWriteSupport::HandleXMLCustomElementClosed(const nxString& element) {
  const char* name = element.Str();
  try {
    if (Is(name, "projection")) {
      viewpointIndex_ = -1;
      position_[0] = position_[1] = position_[2] = 0.0;
    } else if (Is(name, "package_of_lvv_nodes")) {
      packages_.push_back({packageName_, text_});
    } else if (Is(name, "vec4f_array")) {
      EndFace();
    }
  } catch (const std::exception&) {
    // Out of memory: the reader goes on without this element.
    nxError("Oops!");
  }
  text_ = nxString();
}
