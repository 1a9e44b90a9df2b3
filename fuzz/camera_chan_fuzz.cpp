// Fuzzes the camera's chan and mov import: the first byte chooses the format (bit 0), the lens
// option (bits 1-2) and Z-up (bit 3); the rest arrives as the file. An import either succeeds or
// stops at a bad line; keys always lie at whole frames.
// Reports go to the standard streams; run with -close_fd_mask=3 to keep them quiet.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/changer.h"

namespace {

const char* const kLensOptions[] = {"import_vertical_FOV", "import_focal_length",
                                    "import_focal_length_to_FOV", "do_not_import_FOV"};

// The same bytes under a name the importer reads as a chan file.
const std::string& ChanLink(const std::string& path) {
  static const std::string link = [&path] {
    const std::string name = path + ".chan";
    unlink(name.c_str());
    if (symlink(path.c_str(), name.c_str()) != 0) std::abort();
    return name;
  }();
  return link;
}

void CheckWholeFrames(apCameraNode& camera, const char* name) {
  int index = -1;
  camera.FindParam(index, name);
  const nxAnimate* anim = camera.ParamAnim(index);
  if (!anim) return;
  for (int c = 0; c < 3; ++c)
    for (const nxAnimKey* k = anim->FirstKey(c); k; k = k->Next()) {
      const double f = k->Frame();
      if (f == f && f < 9e18 && f > -9e18 && f != static_cast<double>(static_cast<long long>(f)))
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  const std::string& path = lvFuzzInputFile("camera_chan_fuzz", data + 1, size - 1);
  const std::string& chan = ChanLink(path);

  apCameraNode camera;
  camera.SetParam(kLensOptions[(options >> 1) & 3], static_cast<unsigned char>(1), nxWhoUser,
                  false);
  camera.SetParam("import_Z_up", static_cast<unsigned char>((options >> 3) & 1), nxWhoUser, false);
  camera.SetParam("import_filename", nxString((options & 1) ? chan.c_str() : path.c_str()),
                  nxWhoSystem);
  camera.ImportFile();
  for (const char* name : {"position", "rotation", "horizontal_fov", "vertical_fov",
                           "focal_length_in_mm", "film_aperture_in_mm"})
    CheckWholeFrames(camera, name);
  return 0;
}
