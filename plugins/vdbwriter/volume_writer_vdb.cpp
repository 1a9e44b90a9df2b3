// The VDB volume writer: the class the module registers, which hands each write to the OpenVDB
// half (vdb_file.h), loaded from beside the module at the first write.
#include "plugins/vdbwriter/volume_writer_vdb.h"

#include <dlfcn.h>

#include <string>

#include "nxlib/foundation/thread_start.h"
#include "nxlib/nodes/report.h"
#include "plugins/vdbwriter/vdb_file.h"

// Weak: defined where the OpenVDB half is linked in (the tests), null in the module.
extern "C" const lvVdbFileWriters* lvVdbFileWritersEntry() __attribute__((weak));

namespace {

constexpr char kDeferredModule[] = "vdbwriter_deferred.so";
constexpr char kCannotLoad[] = "VolumeWriterVDB: cannot load the OpenVDB writer: ";

// OpenVDB's logging library starts a pool of four threads as it is loaded and ends the process
// when the system refuses one of them.
constexpr int kThreadsTheLoadStarts = 4;

// The OpenVDB half loaded from beside this module, or null (reported). The path is this module's
// own folder, never one the project or the environment names.
const lvVdbFileWriters* Load() {
  Dl_info self{};
  std::string path;
  if (dladdr(reinterpret_cast<void*>(&VolumeWriterVDB_create), &self) && self.dli_fname) {
    path = self.dli_fname;
    path = path.substr(0, path.rfind('/') + 1);
  }
  path += kDeferredModule;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  using Entry = const lvVdbFileWriters* (*)();
  Entry entry = handle ? reinterpret_cast<Entry>(dlsym(handle, "lvVdbFileWritersEntry")) : nullptr;
  if (!entry) {
    // dlerror names the file.
    const char* why = dlerror();
    nxError(nxString(kCannotLoad) + (why ? why : (path + ": no entry point").c_str()));
    return nullptr;
  }
  return entry();
}

// The OpenVDB half, or null when it cannot be had: a load that failed is reported once and not
// tried again; where the system has too few threads just now for the load, nothing is tried.
const lvVdbFileWriters* Writers() {
  if (lvVdbFileWritersEntry) return lvVdbFileWritersEntry();
  static bool tried = false;
  static const lvVdbFileWriters* writers = nullptr;
  if (tried) return writers;
  const int room = nxStartableThreads(kThreadsTheLoadStarts);
  if (room < kThreadsTheLoadStarts) {
    nxError(nxString(kCannotLoad) + "loading it starts " +
            std::to_string(kThreadsTheLoadStarts).c_str() + " threads and the system gives only " +
            std::to_string(room).c_str());
    return nullptr;
  }
  tried = true;
  writers = Load();
  return writers;
}

}  // namespace

bool VolumeWriterVDB::WriteFileFromVoxelServer(const nxVoxelBuffer& buffer, nxVoxelServer& server,
                                               const nxBase* node, const nxString& path) {
  const lvVdbFileWriters* writers = Writers();
  return writers && writers->fromVoxelServer(this, buffer, server, node, path);
}

bool VolumeWriterVDB::WriteFileFromPrefilledBuffer(const nxVoxelCache<nxFCol>& cache,
                                                   const nxBase* node, const nxString& path) {
  const lvVdbFileWriters* writers = Writers();
  return writers && writers->fromPrefilledBuffer(this, cache, node, path);
}

nxBase* VolumeWriterVDB_create() { return new VolumeWriterVDB; }
void VolumeWriterVDB_destroy(nxBase* node) { delete node; }
