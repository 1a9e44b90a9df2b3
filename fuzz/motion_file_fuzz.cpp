// Fuzzes the motion-file reader: any bytes may arrive as a motion file. A failed import must
// leave the parameter's animation as it was; a successful one must leave keys at whole frames.
// Reports go to the standard streams; run with -close_fd_mask=3 to keep them quiet.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "nxlib/nodes/base.h"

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
    Param(current, "current_frame", 0.0);
    SetName("Fuzz");
  }
  int i = 0;
  double d = 0;
  nxVector v;
  nxManRgb c;
  unsigned char b = 0;
  nx2Vector v2;
  float f = 0;
  nxString s;
  double current = 0;
};

// Frame and value of every key of every component, in order.
std::vector<double> Snapshot(const nxAnimate* anim) {
  std::vector<double> out;
  if (!anim) return out;
  for (int c = 0; c < 3; ++c) {
    out.push_back(-1e308);  // component separator
    for (const nxAnimKey* k = anim->FirstKey(c); k; k = k->Next()) {
      out.push_back(k->Frame());
      out.push_back(k->Value());
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzNode node;
  // The first byte picks the parameter (its declaration index after the base parameters).
  const int index = 8 + data[0] % 8;
  const std::string& path = lvFuzzInputFile("motion_file_fuzz", data + 1, size - 1);

  node.SetParamKey(index, -1, 3.0);
  const std::vector<double> before = Snapshot(node.ParamAnim(index));
  const bool ok = node.ReadParamFile(index, path.c_str());
  const nxAnimate* anim = node.ParamAnim(index);
  if (!ok) {
    if (Snapshot(anim) != before) std::abort();
  } else {
    if (!anim || !anim->HasKeys()) std::abort();
    for (int c = 0; c < 3; ++c) {
      for (const nxAnimKey* k = anim->FirstKey(c); k; k = k->Next()) {
        if (k->Next() && k->Next()->Frame() < k->Frame()) std::abort();
        if (k->Frame() != static_cast<double>(k->FrameInt())) std::abort();
      }
    }
    node.UpdateAllFromAnim(1.5);
    node.BakeAnimation(0, 2, false);
  }
  return 0;
}
