// Fuzzes the text forms of node parameters: any text may arrive from a project file, and every
// value read back as text must read again to the same text. Bad text is reported on the standard
// streams; run with -close_fd_mask=3 to keep them quiet.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/report.h"

namespace {

// A node with one parameter of every type, and a sibling and child to link to.
class FuzzNode : public nxBase {
 public:
  FuzzNode() {
    Param(i, "i", 0);
    Param(d, "d", 0.0);
    Param(v, "v", nxVector());
    Param(c, "c", nxManRgb(0, 0, 0, 100));
    Param(s, "s", nxString());
    Param(p, "p", nxPtr(nullptr));
    Param(b, "b", 0);
    Param(link, "link", nxString());
    Param(v2, "v2", nx2Vector());
    Param(f, "f", 0.0f);
    Param(file, "file", nxString());
    Param(shader, "shader", nxString());
    Gui(kNxGuiSeparator);
  }
  int i = 0;
  double d = 0;
  nxVector v;
  nxManRgb c;
  nxString s;
  nxPtr p = nullptr;
  unsigned char b = 0;
  nxNodeLink link;
  nx2Vector v2;
  float f = 0;
  nxFileForRead file;
  nxShaderLink shader;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzNode root;
  root.SetName("Root");
  FuzzNode a, b;
  a.Init(&root, 0);
  b.Init(&a, 0);
  a.SetName("A");
  b.SetName("B");
  root.SetOrphanedContentFilePath("/content/");
  const int index = 8 + data[0] % (root.NumParams() - 7);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const nxString input(text.c_str());
  const bool ok = root.SetParamFromString(index, input, nxWhoSystem);
  nxString once, twice;
  if (root.GetStringFromParam(index, once, nxWhoSystem) && ok) {
    const int type = root.ParamType(index);
    if (type != kNxParamString && type != kNxParamFile) {
      if (!root.SetParamFromString(index, once, nxWhoSystem)) std::abort();
      if (!root.GetStringFromParam(index, twice, nxWhoSystem) || !(once == twice)) std::abort();
    }
  }
  root.TriggerAllNodeLinks();
  return 0;
}
