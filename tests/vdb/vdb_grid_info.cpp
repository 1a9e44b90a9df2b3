// Prints each grid of an OpenVDB file as "<name> <active voxel count> <least> <greatest>", one
// line per grid, for the export tests. Status 2 when the file cannot be read.
#include <openvdb/openvdb.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lv_vdb_grid_info FILE\n");
    return 2;
  }
  try {
    openvdb::initialize();
    openvdb::io::File file(argv[1]);
    file.open();
    openvdb::GridPtrVecPtr grids = file.getGrids();
    file.close();
    for (const openvdb::GridBase::Ptr& base : *grids) {
      float least = std::numeric_limits<float>::infinity();
      float greatest = -least;
      openvdb::FloatGrid::Ptr grid = openvdb::gridPtrCast<openvdb::FloatGrid>(base);
      if (grid) {
        for (auto v = grid->cbeginValueOn(); v; ++v) {
          least = std::min(least, *v);
          greatest = std::max(greatest, *v);
        }
      }
      std::printf("%s %llu %g %g\n", base->getName().c_str(),
                  static_cast<unsigned long long>(base->activeVoxelCount()), least, greatest);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lv_vdb_grid_info: %s\n", e.what());
    return 2;
  }
  return 0;
}
