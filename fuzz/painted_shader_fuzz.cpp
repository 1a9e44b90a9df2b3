// Fuzzes the painted shader's custom data: a fresh shader's four handlers get elements built from
// the input (name, version, item count, a block encoded as projects hold it or raw text, split
// into pieces), then the stroke rebuild runs and the paint is queried, written and read back.
// Nothing may crash, and what the shader writes must read back to the same paint.
//
// Input: chunks of a control byte (bits 0-1 the element: "blobs", "blobData", "strokeIndices" or
// another name; bit 2 version "2" in place of "1"; bit 3 the bytes as raw text; bit 4 no
// "numItems"; bits 5-7 the number of text pieces), 8 bytes of signed item count, 2 bytes of
// length and that many bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lvlib/preview/painted_shader.h"
#include "nxlib/foundation/xml.h"

namespace {

const char* const kNames[] = {"blobs", "blobData", "strokeIndices", "strokes"};

void Element(PaintedShader& s, const std::string& name, const std::vector<std::string>& attrs,
             const std::vector<std::string>& pieces) {
  std::vector<const char*> list;
  for (const std::string& a : attrs) list.push_back(a.c_str());
  list.push_back(nullptr);
  s.HandleXMLCustomElement(nxString(name.c_str()), list.data());
  for (const std::string& piece : pieces) s.HandleXMLCustomCharacterData(nxString(piece.c_str()));
  s.HandleXMLCustomElementClosed(nxString(name.c_str()));
}

size_t TreeBlobs(const PaintedShader& s) {
  struct Count : nxTaggedSphereFunctor {
    void operator()(const nxTaggedSphere&) override { ++n; }
    size_t n = 0;
  } count;
  s.Tree().Loop(count);
  return count.n;
}

// Feeds the elements of text (as the shader writes them, one a line) back into a fresh shader.
void ReadWritten(PaintedShader& s, const std::string& text) {
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    const size_t nameEnd = text.find(' ', at);
    const size_t countAt = text.find("numItems=\"", at) + 10;
    const size_t textAt = text.find('>', at) + 1;
    const size_t end = text.find("</", textAt);
    if (nameEnd == std::string::npos || end == std::string::npos) std::abort();
    Element(s, text.substr(at + 1, nameEnd - at - 1),
            {"version", "1", "numItems", text.substr(countAt, text.find('"', countAt) - countAt)},
            {text.substr(textAt, end - textAt)});
    at = text.find('\n', end);
  }
  s.ExitedXMLCustomData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PaintedShader shader;
  shader.EnteredXMLCustomData();
  size_t at = 0;
  while (at + 11 <= size) {
    const uint8_t control = data[at];
    int64_t count = 0;
    std::memcpy(&count, data + at + 1, 8);
    const size_t length = std::min<size_t>(data[at + 9] | (data[at + 10] << 8), size - at - 11);
    std::string bytes(reinterpret_cast<const char*>(data + at + 11), length);
    at += 11 + length;
    std::string text;
    if (control & 8) {
      text = std::string(bytes.c_str());  // up to the first NUL, as character data arrives
    } else {
      text = nxXML::EncodeBlobForXML(&bytes[0], bytes.size(), 9).Str();
    }
    std::vector<std::string> attrs = {"version", (control & 4) ? "2" : "1"};
    if (!(control & 16)) {
      attrs.push_back("numItems");
      attrs.push_back(std::to_string(count));
    }
    const size_t pieces = 1 + (control >> 5);
    std::vector<std::string> split;
    for (size_t i = 0, step = text.size() / pieces + 1; i < text.size(); i += step)
      split.push_back(text.substr(i, step));
    Element(shader, kNames[control & 3], attrs, split);
  }
  shader.ExitedXMLCustomData();
  for (double x : {0.0, 0.5, 1.0, 10.0, -3.0}) shader.GetPaintAt(nxVector(x, 0, x), 0);

  nxString written;
  if (!shader.WriteXMLCustomData(nxString("\t"), written)) std::abort();
  PaintedShader back;
  ReadWritten(back, written.Str());
  // Out of order stroke indices give overlapping tag ranges, whose blobs a rebuild places once per
  // range; only ascending ones must come back blob for blob.
  const auto& strokes = shader.StrokeIndices();
  bool ascending = true;
  for (size_t i = 1; i < strokes.size(); ++i) ascending = ascending && strokes[i - 1] < strokes[i];
  if (ascending && TreeBlobs(back) != TreeBlobs(shader)) std::abort();
  if (back.BlobData().size() != shader.BlobData().size() ||
      (!back.BlobData().empty() &&
       std::memcmp(back.BlobData().data(), shader.BlobData().data(),
                   back.BlobData().size() * sizeof(PaintBlobData)) != 0))
    std::abort();
  if (back.StrokeIndices() != shader.StrokeIndices()) std::abort();
  return 0;
}
