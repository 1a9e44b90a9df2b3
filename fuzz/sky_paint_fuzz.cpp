// Fuzzes the sky paint node's custom data: any bytes may stand in its custom block of a clip.
// A read must never crash, what the node writes must read back, and a second save must equal the
// first one's reading. (A slot whose faces all failed to load is saved with empty faces, which
// a read ignores, so only the first save may still hold it.) The node
// comes from the built corenodes module beside the fuzz target (fuzz/ and bin/plugins/), loaded
// through the class pool as in the application. Reports go to the standard streams; run with
// -close_fd_mask=3 to keep them quiet.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/network_writer.h"
#include "tests/module_path.h"

namespace {

std::string Clip(const std::string& custom) {
  return "<lumivale_clip>\n<sky_paint\n>\n<custom>" + custom +
         "</custom>\n</sky_paint>\n</lumivale_clip>\n";
}

// The node's custom text after reading clip, or false when nothing was read.
bool ReadBack(const std::string& clip, std::string& custom) {
  nxBase parent;
  if (!nxBaseXML::ReadBuffer(parent, clip.c_str(), kNxClipRootName)) return false;
  if (parent.NumChildren() != 1) return false;
  nxString out;
  if (!parent.Child(0)->WriteXMLCustomData("", out)) std::abort();
  custom.assign(out.Str(), out.Length());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (nxClasses.LoadPlugin(lvBuiltModulePath("corenodes.lvp").c_str(), "") != 1) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\0') != std::string::npos) return 0;
  std::string first, second, third;
  if (!ReadBack(Clip(bytes), first)) return 0;
  // What the node wrote is well-formed and, once read, keeps its content.
  if (!ReadBack(Clip(first), second)) std::abort();
  if (!ReadBack(Clip(second), third) || third != second) std::abort();
  return 0;
}
