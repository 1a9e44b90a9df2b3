// Fuzzes the node-network reader: any bytes may arrive as a project file or clip text. A read
// must never crash, a network it read must write out as text that reads again, and a file reads
// as the same text does, however its blocks fall.
// Reports go to the standard streams; run with -close_fd_mask=3 to keep them quiet.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"

namespace {

class FuzzNode : public nxBase {
 public:
  FuzzNode() {
    Param(i, "i", 0);
    Param(d, "d", 0.0);
    Param(v, "v", nxVector());
    Param(c, "c", nxManRgb(0, 0, 0, 100));
    Param(b, "b", 0);
    Param(v2, "v2", nx2Vector());
    Param(f, "f", 0.0f);
    Param(s, "s", nxString());
    Param(link, "link", nxString());
  }
  // Custom blocks are handed over piece by piece; keep them so that writing has text to write.
  bool WriteXMLCustomData(nxString indent, nxString& out) override {
    if (seen) out += indent + "<seen />\n";
    return true;
  }
  void HandleXMLCustomElement(const nxString& element, const char** attributes) override {
    for (const char** a = attributes; a && a[0]; a += 2) {
      if (!a[1]) std::abort();
    }
    seen = true;
  }
  void HandleXMLCustomCharacterData(const nxString& text) override { seen = true; }

  int i = 0;
  double d = 0;
  nxVector v;
  nxManRgb c;
  unsigned char b = 0;
  nx2Vector v2;
  float f = 0;
  nxString s;
  nxNodeLink link;
  bool seen = false;
};

nxBase* Create() { return new FuzzNode(); }
void Destroy(nxBase* node) { delete node; }

void Register() {
  static const bool done = [] {
    nxClasses.AddClass("object/", "fuzz_node", Create, Destroy, "Fuzz Node");
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Register();
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzNode target;
  const bool read = nxBaseXML::ReadBuffer(target, text.c_str(), kNxClipRootName);
  // A text stops at its first NUL; a file goes on.
  if (std::memchr(data, 0, size) == nullptr) {
    const std::string& path = lvFuzzInputFile("network_reader", data, size);
    FuzzNode fromFile;
    if (nxBaseXML::ReadFile(fromFile, path.c_str(), kNxClipRootName) != read) std::abort();
    if (fromFile.NumChildren() != target.NumChildren()) std::abort();
  }
  if (!read) return 0;

  const nxString written = nxString("<lumivale_clip>\n") +
                           nxBaseXML::GetElementChildren(target, "\t") + "</lumivale_clip>\n";
  FuzzNode again;
  if (!nxBaseXML::ReadBuffer(again, written.Str(), kNxClipRootName)) std::abort();
  if (again.NumChildren() != target.NumChildren()) std::abort();
  return 0;
}
