// Fuzzes the geo-referenced raster loaders: any bytes may arrive as a raster file, loaded by the
// image map shader with the NODATA settings and by the heightfield loader, and followed by
// pixel-set operations, all decoded from the same bytes. A shader load must give an image with 1,
// 3 or 4 channels, a heightfield load a grid of the raster's size, or either fails.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/app/ap_main.h"
#include "lvlib/builtinnodes/gdal_raster.h"
#include "lvlib/builtinnodes/geog_heightfield_load.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/image/image_read.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "plugins/corenodes/heightfields/geog_image_map_shader.h"
#include "plugins/corenodes/heightfields/geog_packed_nodata.h"

namespace {

bool ResolveExisting(nxString& name) { return nxCheckFileExists(name); }

// The heightfield loader on the same file, as a project's node loads it.
void LoadHeightfield(const std::string& path, int width, int height) {
  nxBase root;
  auto* node = dynamic_cast<GeogHeightfieldLoad*>(
      nxCreateObjectLean(nxString("geog_heightfield_load"), &root, 1));
  if (!node) std::abort();
  node->SetParam("filename", nxString(path.c_str()), nxWhoUser);
  if (node->HfOperateTS() == 1 && (node->HfXPnts() != width || node->HfYPnts() != height))
    std::abort();
}

// Pixel-set operations from the bytes, checked against the set's own promises.
void RunSetOperations(const uint8_t* data, size_t size) {
  GeogPackedNODATA sets[2];
  uint64_t last = 0;
  // A merge appends the other set's runs, so merges back and forth double the runs each time:
  // a few are enough to reach every path, where 256 would exhaust any memory.
  int merges = 0;
  for (size_t i = 0; i + 1 < size && i < 512; i += 2) {
    GeogPackedNODATA& set = sets[data[i] & 1];
    const uint64_t value = data[i + 1];
    switch ((data[i] >> 1) % 6) {
      case 0:
        set.AddPixelIndex(value);
        if (!set.FindPixelIndex(value)) std::abort();
        break;
      case 1:
        set.FindPixelIndex(value);
        break;
      case 2:
        if (set.GetNextPixelIndex(last) && !set.FindPixelIndex(last)) std::abort();
        break;
      case 3:
        set.ResetPixelIteration();
        break;
      case 4:
        if (++merges <= 12) set.Merge(sets[(data[i] & 1) ^ 1]);
        break;
      default:
        if (value == 0) set.Reset();
        break;
    }
  }
  for (GeogPackedNODATA& set : sets) {
    const uint64_t count = set.Count();
    set.CalculateNumIndices();
    if (set.Count() != count) std::abort();
    set.ResetPixelIteration();
    uint64_t index = 0, seen = 0;
    while (set.GetNextPixelIndex(index)) ++seen;
    if (seen != count) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    nxCallbackRegisterGDAL = apRegisterGDAL;
    nxCallBackLoadUserResource = ResolveExisting;
    apRegisterGDAL();
    apRegisterBuiltInClasses();
    return true;
  }();
  (void)ready;
  const std::string& path = lvFuzzInputFile("geog_raster_fuzz", data, size);
  {
    // Huge declared rasters are skipped: the allocation is not what is being fuzzed.
    apGdalRaster probe;
    if (probe.Open(path.c_str()) &&
        static_cast<int64_t>(probe.Width()) * probe.Height() <= (int64_t{1} << 22)) {
      const int width = probe.Width(), height = probe.Height();
      probe.Close();
      LoadHeightfield(path, width, height);
      GeogImageMapShader shader;
      const uint8_t flags = size > 0 ? data[size - 1] : 0;
      shader.replaceNODATAValues = flags & 1;
      shader.replaceWithColour = (flags >> 1) & 1;
      shader.replaceWithScalar = (flags >> 2) & 1;
      shader.makeNODATATransparent = (flags >> 3) & 1;
      shader.replaceColourMode = (flags >> 4) & 1;
      shader.nodataAlphaValue = ((flags >> 5) & 1) ? 0.5 : 1.0;
      if (shader.LoadGDAL(path.c_str(), true)) {
        const nxImage* image = shader.Image();
        if (!image) std::abort();
        const int c = image->Channels();
        if (c != 1 && c != 3 && c != 4) std::abort();
      }
    }
  }
  RunSetOperations(data, size);
  return 0;
}
