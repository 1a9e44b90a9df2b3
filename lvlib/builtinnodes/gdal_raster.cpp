// GDAL and OGR behind this system's types; no other file of the application includes them.
// GDAL is opened when a raster or coordinate system first needs it, not at start-up: with its
// drivers' libraries it takes some 45 ms to load, and most processes never read a raster.
#include "lvlib/builtinnodes/gdal_raster.h"

#include <cpl_conv.h>
#include <cpl_http.h>
#include <cpl_vsi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/gdal_test_util.h"
#include "nxlib/foundation/console.h"
#include "nxlib/foundation/regular_file.h"
#include "nxlib/nodes/report.h"

namespace {

// Every GDAL and OGR function the door calls, looked up once in the library.
#define LV_GDAL_FUNCTIONS(X)                 \
  X(GDALAllRegister)                         \
  X(CPLSetErrorHandler)                      \
  X(VSIFree)                                 \
  X(GDALIdentifyDriverEx)                    \
  X(GDALOpenEx)                              \
  X(GDALClose)                               \
  X(GDALGetRasterXSize)                      \
  X(GDALGetRasterYSize)                      \
  X(GDALGetRasterCount)                      \
  X(GDALGetRasterBand)                       \
  X(GDALGetRasterOffset)                     \
  X(GDALGetRasterScale)                      \
  X(GDALGetRasterMinimum)                    \
  X(GDALGetRasterMaximum)                    \
  X(GDALGetRasterNoDataValue)                \
  X(GDALGetRasterUnitType)                   \
  X(GDALRasterIO)                            \
  X(GDALGetGeoTransform)                     \
  X(GDALGetProjectionRef)                    \
  X(GDALGetRasterColorInterpretation)        \
  X(GDALGetRasterDataType)                   \
  X(GDALGetRasterBandXSize)                  \
  X(GDALGetRasterBandYSize)                  \
  X(GDALGetBlockSize)                        \
  X(GDALGetRasterColorTable)                 \
  X(GDALGetPaletteInterpretation)            \
  X(GDALGetColorEntryCount)                  \
  X(GDALGetColorEntry)                       \
  X(GDALReadBlock)                           \
  X(GDALGetDataTypeSizeBits)                 \
  X(GDALCopyWords64)                         \
  X(GDALInvGeoTransform)                     \
  X(GDALApplyGeoTransform)                   \
  X(GDALGetDriverByName)                     \
  X(GDALGetDriverCount)                      \
  X(GDALGetDriver)                           \
  X(GDALGetDriverShortName)                  \
  X(GDALGetMetadataItem)                     \
  X(GDALCreate)                              \
  X(GDALSetGeoTransform)                     \
  X(GDALSetProjection)                       \
  X(GDALSetRasterNoDataValue)                \
  X(GDALSetRasterScale)                      \
  X(GDALSetRasterOffset)                     \
  X(GDALSetRasterUnitType)                   \
  X(GDALCreateColorTable)                    \
  X(GDALSetColorEntry)                       \
  X(GDALSetRasterColorTable)                 \
  X(GDALDestroyColorTable)                   \
  X(GDALSetRasterColorInterpretation)        \
  X(OSRNewSpatialReference)                  \
  X(OSRDestroySpatialReference)              \
  X(OSRRelease)                              \
  X(OSRSetAxisMappingStrategy)               \
  X(OSRImportFromWkt)                        \
  X(OSRImportFromEPSG)                       \
  X(OSRExportToWkt)                          \
  X(OSRExportToPrettyWkt)                    \
  X(OSRMorphFromESRI)                        \
  X(OSRIsProjected)                          \
  X(OSRCloneGeogCS)                          \
  X(OSRGetSemiMajor)                         \
  X(OCTNewCoordinateTransformation)          \
  X(OCTDestroyCoordinateTransformation)      \
  X(OCTTransform)                            \
  X(OCTClone)                                \
  X(VSIGetFileSystemsPrefixes)               \
  X(VSIIsLocal)                              \
  X(VSIAllocFilesystemPluginCallbacksStruct) \
  X(VSIInstallPluginHandler)                 \
  X(VSIFreeFilesystemPluginCallbacksStruct)  \
  X(VSICalloc)                               \
  X(CPLStrdup)                               \
  X(CSLDestroy)                              \
  X(CPLSetConfigOption)                      \
  X(CPLHTTPSetFetchCallback)                 \
  X(OSRSetPROJEnableNetwork)

struct GdalApi {
#define LV_GDAL_POINTER(name) decltype(&::name) name = nullptr;
  LV_GDAL_FUNCTIONS(LV_GDAL_POINTER)
#undef LV_GDAL_POINTER
  // OGR's readable dump of a reference has no C entry; the member takes the reference as its
  // only argument. Null when the library lacks it.
  void (*dumpReadable)(OGRSpatialReferenceH) = nullptr;
};

// ---- the network kept shut, and local files held to regular files
//
// Names that reach GDAL from inside a file (a header's data file, a product's parts) never pass
// the local-file check of this door, so GDAL's own network file systems are replaced by ones that
// open nothing, its HTTP requests are answered with a failure without a connection, PROJ's grid
// downloads are off and VRT pixel functions cannot run Python. Its local file system is replaced
// by one that opens regular files only, without blocking: a data file that is a named pipe would
// otherwise hold the load for ever. A refused name is remembered on the thread that asked, so
// that the door's call can say which.

// GDAL's file systems that reach a server: the streaming ones say they are local, so they are
// named here; any other file system GDAL calls not local is shut too.
const char* const kNetworkFileSystems[] = {"/vsicurl/",
                                           "/vsicurl?",
                                           "/vsicurl_streaming/",
                                           "/vsis3/",
                                           "/vsis3_streaming/",
                                           "/vsigs/",
                                           "/vsigs_streaming/",
                                           "/vsiaz/",
                                           "/vsiaz_streaming/",
                                           "/vsiadls/",
                                           "/vsioss/",
                                           "/vsioss_streaming/",
                                           "/vsiswift/",
                                           "/vsiswift_streaming/",
                                           "/vsiwebhdfs/",
                                           "/vsihdfs/"};

// The first name refused on this thread, and what follows it in the ERROR line.
thread_local std::string tRefusedName;
thread_local std::string tRefusedWhy;

void Note(const std::string& name, const std::string& why) {
  if (!tRefusedName.empty()) return;
  tRefusedName = name;
  tRefusedWhy = why;
}

void NoteRefused(const char* prefix, const char* rest) {
  Note(std::string(prefix ? prefix : "") + (rest ? rest : ""),
       ", a file on the network: network files are not read");
}

// The callbacks get the name after the prefix; the prefix comes as their user data.
int RefuseStat(void* prefix, const char* name, VSIStatBufL*, int) {
  NoteRefused(static_cast<const char*>(prefix), name);
  errno = EACCES;
  return -1;
}
void* RefuseOpen(void* prefix, const char* name, const char*) {
  NoteRefused(static_cast<const char*>(prefix), name);
  errno = EACCES;
  return nullptr;
}
char** RefuseReadDir(void* prefix, const char* name, int) {
  NoteRefused(static_cast<const char*>(prefix), name);
  return nullptr;
}

// A local file open for GDAL, and the way it went last: a read after a write, or a write after
// a read, needs a seek between them.
struct LocalFile {
  FILE* stream = nullptr;
  bool wrote = false;
  bool read = false;
};

const GdalApi* tLocalApi = nullptr;  // set once, before the local file system is installed

int LocalStat(void*, const char* name, VSIStatBufL* out, int) { return ::stat64(name, out); }

void* LocalOpen(void*, const char* name, const char* access) {
  const bool update = std::strchr(access, '+') != nullptr;
  int flags = update ? O_RDWR : O_WRONLY;
  if (access[0] == 'r') {
    flags = update ? O_RDWR : O_RDONLY;
  } else if (access[0] == 'w') {
    flags |= O_CREAT;
  } else if (access[0] == 'a') {
    flags |= O_CREAT | O_APPEND;
  } else {
    errno = EINVAL;
    return nullptr;
  }
  // Never a device or a pipe, not even for an instant: a header may name one as its data file.
  const char* kind = nullptr;
  const int fd = nxOpenRegularFileWithFlags(name, flags, nullptr, &kind);
  if (fd < 0) {
    const int error = errno;
    if (kind) Note(name, std::string(", ") + kind + ": only local regular files are read");
    errno = error;
    return nullptr;
  }
  const auto fail = [fd] {
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  };
  // Emptied only now that it is known to be a regular file.
  if (access[0] == 'w' && ::ftruncate(fd, 0) != 0) return fail();
  FILE* stream = ::fdopen(fd, access);
  if (!stream) return fail();
  auto* file = new LocalFile;
  file->stream = stream;
  return file;
}

LocalFile* Local(void* file) { return static_cast<LocalFile*>(file); }

vsi_l_offset LocalTell(void* file) {
  const off_t at = ::ftello(Local(file)->stream);
  return at < 0 ? 0 : static_cast<vsi_l_offset>(at);
}

int LocalSeek(void* file, vsi_l_offset offset, int whence) {
  LocalFile* f = Local(file);
  f->wrote = f->read = false;
  return ::fseeko(f->stream, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

size_t LocalRead(void* file, void* buffer, size_t size, size_t count) {
  LocalFile* f = Local(file);
  if (f->wrote) ::fseeko(f->stream, 0, SEEK_CUR);
  f->wrote = false;
  f->read = true;
  return std::fread(buffer, size, count, f->stream);
}

size_t LocalWrite(void* file, const void* buffer, size_t size, size_t count) {
  LocalFile* f = Local(file);
  if (f->read) ::fseeko(f->stream, 0, SEEK_CUR);
  f->read = false;
  f->wrote = true;
  return std::fwrite(buffer, size, count, f->stream);
}

int LocalEof(void* file) { return std::feof(Local(file)->stream) ? 1 : 0; }

int LocalFlush(void* file) { return std::fflush(Local(file)->stream) == 0 ? 0 : -1; }

int LocalTruncate(void* file, vsi_l_offset size) {
  FILE* stream = Local(file)->stream;
  if (std::fflush(stream) != 0) return -1;
  return ::ftruncate(::fileno(stream), static_cast<off_t>(size)) == 0 ? 0 : -1;
}

int LocalClose(void* file) {
  LocalFile* f = Local(file);
  const int closed = std::fclose(f->stream);
  delete f;
  return closed == 0 ? 0 : -1;
}

// Every entry, "." and ".." too, in GDAL's own list; one more than `most` (when above 0) says
// the list was cut.
char** LocalReadDir(void*, const char* name, int most) {
  DIR* folder = ::opendir(*name ? name : ".");
  if (!folder) return nullptr;
  std::vector<std::string> entries;
  while (const dirent* entry = ::readdir(folder)) {
    entries.emplace_back(entry->d_name);
    if (most > 0 && static_cast<int>(entries.size()) > most) break;
  }
  ::closedir(folder);
  const GdalApi& api = *tLocalApi;
  auto** list = static_cast<char**>(api.VSICalloc(entries.size() + 1, sizeof(char*)));
  if (!list) return nullptr;
  for (size_t i = 0; i < entries.size(); ++i) list[i] = api.CPLStrdup(entries[i].c_str());
  return list;
}

int LocalUnlink(void*, const char* name) { return ::unlink(name); }
int LocalRename(void*, const char* from, const char* to) { return ::rename(from, to); }
int LocalMkdir(void*, const char* name, long mode) {
  return ::mkdir(name, static_cast<mode_t>(mode));
}
int LocalRmdir(void*, const char* name) { return ::rmdir(name); }

// A call of the door that forgets what earlier calls refused; Refused says what this one did.
class RefusalWatch {
 public:
  RefusalWatch() { tRefusedName.clear(); }
  // True, with the ERROR line naming the file and what it named, when a name was refused.
  static bool Refused(const nxString& path) {
    if (tRefusedName.empty()) return false;
    nxError(path + " names " + tRefusedName.c_str() + tRefusedWhy.c_str());
    tRefusedName.clear();
    return true;
  }
};

const GdalApi* tFetchApi = nullptr;  // set once, before the callback is installed

CPLHTTPResult* RefuseFetch(const char* url, CSLConstList, GDALProgressFunc, void*,
                           CPLHTTPFetchWriteFunc, void*, void*) {
  NoteRefused("", url);
  // Freed by GDAL with its own allocator, so made with it.
  auto* result = static_cast<CPLHTTPResult*>(tFetchApi->VSICalloc(1, sizeof(CPLHTTPResult)));
  if (result) {
    result->nStatus = 1;
    result->pszErrBuf = tFetchApi->CPLStrdup("network access is refused");
  }
  return result;
}

void ShutTheNetwork(const GdalApi& api) {
  // GDAL keeps the prefix it is given and its own copy of the callbacks, so the prefixes live as
  // long as the process and the callbacks given are freed once installed.
  static std::vector<std::string> prefixes(std::begin(kNetworkFileSystems),
                                           std::end(kNetworkFileSystems));
  if (char** known = api.VSIGetFileSystemsPrefixes()) {
    for (char** p = known; *p; ++p) {
      const std::string prefix = *p;
      const bool listed = std::find(prefixes.begin(), prefixes.end(), prefix) != prefixes.end();
      if (!listed && !api.VSIIsLocal((prefix + "x/y").c_str())) prefixes.push_back(prefix);
    }
    api.CSLDestroy(known);
  }
  for (const std::string& prefix : prefixes) {
    VSIFilesystemPluginCallbacksStruct* cb = api.VSIAllocFilesystemPluginCallbacksStruct();
    if (!cb) continue;
    cb->pUserData = const_cast<char*>(prefix.c_str());
    cb->stat = RefuseStat;
    cb->open = RefuseOpen;
    cb->read_dir = RefuseReadDir;
    api.VSIInstallPluginHandler(prefix.c_str(), cb);
    api.VSIFreeFilesystemPluginCallbacksStruct(cb);
  }
  // The empty prefix replaces the file system of every name no other one claims: the local one.
  tLocalApi = &api;
  if (VSIFilesystemPluginCallbacksStruct* cb = api.VSIAllocFilesystemPluginCallbacksStruct()) {
    cb->stat = LocalStat;
    cb->unlink = LocalUnlink;
    cb->rename = LocalRename;
    cb->mkdir = LocalMkdir;
    cb->rmdir = LocalRmdir;
    cb->read_dir = LocalReadDir;
    cb->open = LocalOpen;
    cb->tell = LocalTell;
    cb->seek = LocalSeek;
    cb->read = LocalRead;
    cb->eof = LocalEof;
    cb->write = LocalWrite;
    cb->flush = LocalFlush;
    cb->truncate = LocalTruncate;
    cb->close = LocalClose;
    api.VSIInstallPluginHandler("", cb);
    api.VSIFreeFilesystemPluginCallbacksStruct(cb);
  }
  tFetchApi = &api;
  api.CPLHTTPSetFetchCallback(RefuseFetch, nullptr);
  api.OSRSetPROJEnableNetwork(FALSE);
  // Options set here win over the environment's.
  api.CPLSetConfigOption("GDAL_VRT_ENABLE_PYTHON", "NO");
}

// The library's functions, or null when it cannot be loaded (said once on the debug output).
const GdalApi* Api() {
  static const GdalApi* api = []() -> const GdalApi* {
    // Opened by the name the build linked against, and never closed: GDAL's drivers keep
    // threads and handlers that outlive any one use.
    void* library = dlopen(LV_GDAL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      nxPrintDebugMessage(nxString("GDAL ERROR: cannot load " LV_GDAL_LIBRARY ": ") +
                          (why ? why : ""));
      return nullptr;
    }
    static GdalApi table;
    bool complete = true;
#define LV_GDAL_LOOKUP(name)                                               \
  table.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (!table.name) {                                                       \
    nxPrintDebugMessage("GDAL ERROR: " LV_GDAL_LIBRARY " has no " #name);  \
    complete = false;                                                      \
  }
    LV_GDAL_FUNCTIONS(LV_GDAL_LOOKUP)
#undef LV_GDAL_LOOKUP
    table.dumpReadable = reinterpret_cast<void (*)(OGRSpatialReferenceH)>(
        dlsym(library, "_ZN19OGRSpatialReference12dumpReadableEv"));
    if (!complete) return nullptr;
    ShutTheNetwork(table);
    return &table;
  }();
  return api;
}

// A spatial reference owned for the length of a scope.
class SpatialReference {
 public:
  explicit SpatialReference(const GdalApi& api)
      : api_(api), handle_(api.OSRNewSpatialReference(nullptr)) {}
  ~SpatialReference() {
    if (handle_) api_.OSRDestroySpatialReference(handle_);
  }
  SpatialReference(const SpatialReference&) = delete;
  SpatialReference& operator=(const SpatialReference&) = delete;
  OGRSpatialReferenceH get() const { return handle_; }
  // Imports from *text, advancing it to where parsing stopped.
  bool ImportFromWkt(const char** text) const {
    char* rest = const_cast<char*>(*text);
    const bool ok = handle_ && api_.OSRImportFromWkt(handle_, &rest) == OGRERR_NONE;
    *text = rest;
    return ok;
  }
  bool ImportFromWkt(const char* text) const { return ImportFromWkt(&text); }
  // The handle, owned by the caller from here on.
  OGRSpatialReferenceH Take() {
    const OGRSpatialReferenceH handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  const GdalApi& api_;
  OGRSpatialReferenceH handle_;
};

constexpr const char* kNoCoordinateSystem = "No coordinate system defined";

void CPL_STDCALL ErrorTrampoline(CPLErr errorClass, CPLErrorNum number, const char* message) {
  apGDALErrorHandler(static_cast<int>(errorClass), static_cast<int>(number), message);
}

GDALDatasetH Dataset(void* p) { return static_cast<GDALDatasetH>(p); }

// Raster drivers a file is never opened with. Their files assemble a raster from other files,
// archives or URLs they name (VRT can also run pixel functions), reach a server, or read memory,
// and so reach past the "local regular file" check. Every other raster driver reads the file it
// is given with its own header, label or data file at most.
const char* const kRefusedDrivers[] = {
    // Mosaics, tile indexes, catalogues and product packages of other files.
    "VRT", "DERIVED", "GTI", "MRF", "RPFTOC", "ECRGTOC", "ESRIC", "KMLSUPEROVERLAY", "STACTA",
    "STACIT", "TIL", "SAFE", "SENTINEL2", "DIMAP", "RS2", "RCM", "TSX",
    // Servers.
    "WMS", "WMTS", "WCS", "HTTP", "PLMOSAIC", "PLSCENES", "EEDAI", "DAAS", "OGCAPI", "NGW",
    "PostGISRaster",
    // Addresses in this process.
    "MEM"};

bool IsRefusedDriver(const char* name) {
  for (const char* refused : kRefusedDrivers)
    if (std::strcmp(name, refused) == 0) return true;
  return false;
}

// The names of every registered raster driver but the refused ones, null-terminated as GDAL
// takes them; made once, after the first registration.
char** AllowedDrivers(const GdalApi& api) {
  static std::vector<std::string> names;
  static std::vector<char*> list = [&api] {
    const int count = api.GDALGetDriverCount();
    for (int i = 0; i < count; ++i) {
      GDALDriverH driver = api.GDALGetDriver(i);
      const char* name = driver ? api.GDALGetDriverShortName(driver) : nullptr;
      const char* raster =
          driver ? api.GDALGetMetadataItem(driver, GDAL_DCAP_RASTER, nullptr) : nullptr;
      if (name && raster && !IsRefusedDriver(name)) names.emplace_back(name);
    }
    std::vector<char*> pointers;
    for (std::string& n : names) pointers.push_back(&n[0]);
    pointers.push_back(nullptr);
    return pointers;
  }();
  return list.data();
}

// Sidecars GDAL may read beside a raster: its world file, coordinate system, header and saved
// band facts. Larger files are no sidecar of a raster and are left out.
constexpr off_t kMaxSidecarBytes = 1 << 20;

bool IsSmallRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSidecarBytes;
}

// The names GDAL is told exist in the raster's folder: the raster and those of its own sidecars
// that are there. GDAL then neither lists the folder nor probes it for other files (overviews,
// masks, metadata of other products).
class SiblingList {
 public:
  explicit SiblingList(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    names.push_back(name);
    const std::string candidates[] = {
        stem + ".tfw", stem + ".tifw", stem + ".tiffw", stem + ".wld", stem + ".jgw",
        stem + ".pgw", stem + ".prj",  stem + ".hdr",   name + ".hdr", name + ".aux.xml",
    };
    for (const std::string& candidate : candidates)
      if (candidate != name && IsSmallRegularFile(folder + candidate)) names.push_back(candidate);
    for (std::string& n : names) pointers.push_back(&n[0]);
    pointers.push_back(nullptr);
  }
  char** List() { return pointers.data(); }

 private:
  std::vector<std::string> names;
  std::vector<char*> pointers;
};

}  // namespace

void apRegisterGDAL() {
  const GdalApi* api = Api();
  if (!api) return;
  api->GDALAllRegister();
  static std::atomic<bool> installed{false};
  if (!installed.exchange(true)) api->CPLSetErrorHandler(ErrorTrampoline);
}

void apGDALErrorHandler(int, int errorNumber, const char* message) {
  nxString text;
  text.SetInt(errorNumber, "%d");
  nxPrintDebugMessage(nxString("GDAL ERROR ") + text + ": " + (message ? message : ""));
}

bool apGdalIsLocalRegularFile(const nxString& path) {
  struct stat st;
  // GDAL reads "/vsi..." names as virtual files whatever is on the disk.
  return path.Length() > 0 && std::string(path.Str()).compare(0, 4, "/vsi") != 0 &&
         ::stat(path.Str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool apGdalIdentifyDriver(const nxString& path) {
  if (!apGdalIsLocalRegularFile(path)) return false;
  const GdalApi* api = Api();
  if (!api) return false;
  apRegisterGDAL();
  SiblingList siblings(path.Str());
  const RefusalWatch watch;
  const bool found = api->GDALIdentifyDriverEx(path.Str(), GDAL_OF_RASTER, AllowedDrivers(*api),
                                               siblings.List()) != nullptr;
  return !watch.Refused(path) && found;
}

apGdalRaster::~apGdalRaster() { Close(); }

bool apGdalRaster::Open(const nxString& path) {
  Close();
  if (!apGdalIsLocalRegularFile(path)) return false;
  const GdalApi* api = Api();
  if (!api) return false;
  apRegisterGDAL();
  SiblingList siblings(path.Str());
  const RefusalWatch watch;
  dataset_ = api->GDALOpenEx(path.Str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                             AllowedDrivers(*api), nullptr, siblings.List());
  if (watch.Refused(path)) Close();
  path_ = path;
  return dataset_ != nullptr;
}

// An open dataset was opened through the library, so its functions are there.
void apGdalRaster::Close() {
  if (dataset_) Api()->GDALClose(Dataset(dataset_));
  dataset_ = nullptr;
}

int apGdalRaster::Width() const {
  return dataset_ ? Api()->GDALGetRasterXSize(Dataset(dataset_)) : 0;
}
int apGdalRaster::Height() const {
  return dataset_ ? Api()->GDALGetRasterYSize(Dataset(dataset_)) : 0;
}

bool apGdalRaster::HasBand1() const {
  return dataset_ && Api()->GDALGetRasterCount(Dataset(dataset_)) >= 1 &&
         Api()->GDALGetRasterBand(Dataset(dataset_), 1) != nullptr;
}

apGdalBandInfo apGdalRaster::Band1() const {
  apGdalBandInfo info;
  if (!dataset_) return info;
  const GdalApi& api = *Api();
  GDALRasterBandH band = api.GDALGetRasterBand(Dataset(dataset_), 1);
  if (!band) return info;
  info.offset = api.GDALGetRasterOffset(band, nullptr);
  info.scale = api.GDALGetRasterScale(band, nullptr);
  info.minimum = api.GDALGetRasterMinimum(band, nullptr);
  info.maximum = api.GDALGetRasterMaximum(band, nullptr);
  int has = 0;
  info.noData = api.GDALGetRasterNoDataValue(band, &has);
  info.hasNoData = has != 0;
  const char* unit = api.GDALGetRasterUnitType(band);
  info.unit = unit ? unit : "";
  return info;
}

bool apGdalRaster::ReadRow(int row, float* out) const {
  if (!dataset_) return false;
  const GdalApi& api = *Api();
  GDALRasterBandH band = api.GDALGetRasterBand(Dataset(dataset_), 1);
  if (!band) return false;
  const int width = Width();
  const RefusalWatch watch;
  const bool read = api.GDALRasterIO(band, GF_Read, 0, row, width, 1, out, width, 1, GDT_Float32, 0,
                                     0) == CE_None;
  return !watch.Refused(path_) && read;
}

bool apGdalRaster::GeoTransform(double out[6]) const {
  return dataset_ && Api()->GDALGetGeoTransform(Dataset(dataset_), out) == CE_None;
}

nxString apGdalRaster::ProjectionText() const {
  const char* text = dataset_ ? Api()->GDALGetProjectionRef(Dataset(dataset_)) : nullptr;
  return nxString(text ? text : "");
}

int apGdalRaster::BandCount() const {
  return dataset_ ? Api()->GDALGetRasterCount(Dataset(dataset_)) : 0;
}

apGdalBand apGdalRaster::Band(int number) const {
  apGdalBand info;
  if (!dataset_ || number < 1 || number > BandCount()) return info;
  const GdalApi& api = *Api();
  GDALRasterBandH band = api.GDALGetRasterBand(Dataset(dataset_), number);
  if (!band) return info;
  info.exists = true;
  info.colourInterp = static_cast<int>(api.GDALGetRasterColorInterpretation(band));
  info.dataType = static_cast<int>(api.GDALGetRasterDataType(band));
  info.width = api.GDALGetRasterBandXSize(band);
  info.height = api.GDALGetRasterBandYSize(band);
  api.GDALGetBlockSize(band, &info.blockWidth, &info.blockHeight);
  int has = 0;
  info.noData = api.GDALGetRasterNoDataValue(band, &has);
  info.hasNoData = has != 0;
  if (GDALColorTableH table = api.GDALGetRasterColorTable(band)) {
    info.hasColourTable = true;
    info.paletteInterp = static_cast<int>(api.GDALGetPaletteInterpretation(table));
    info.entryCount = api.GDALGetColorEntryCount(table);
  }
  return info;
}

bool apGdalRaster::ColourEntry(int number, int entry, short out[4]) const {
  if (!dataset_ || number < 1 || number > BandCount()) return false;
  const GdalApi& api = *Api();
  GDALRasterBandH band = api.GDALGetRasterBand(Dataset(dataset_), number);
  GDALColorTableH table = band ? api.GDALGetRasterColorTable(band) : nullptr;
  const GDALColorEntry* e = table ? api.GDALGetColorEntry(table, entry) : nullptr;
  if (!e) return false;
  out[0] = e->c1;
  out[1] = e->c2;
  out[2] = e->c3;
  out[3] = e->c4;
  return true;
}

bool apGdalRaster::ReadBlock(int number, int bx, int by, void* buffer) const {
  if (!dataset_ || number < 1 || number > BandCount()) return false;
  const GdalApi& api = *Api();
  GDALRasterBandH band = api.GDALGetRasterBand(Dataset(dataset_), number);
  const RefusalWatch watch;
  const bool read = band && api.GDALReadBlock(band, bx, by, buffer) == CE_None;
  return !watch.Refused(path_) && read;
}

int apGdalDataTypeBytes(int dataType) {
  const GdalApi* api = Api();
  return api ? api->GDALGetDataTypeSizeBits(static_cast<GDALDataType>(dataType)) / 8 : 0;
}

void apGdalCopyToBytes(const void* source, int dataType, std::size_t count, unsigned char* out) {
  const int bytes = apGdalDataTypeBytes(dataType);
  if (bytes <= 0) return;
  Api()->GDALCopyWords64(source, static_cast<GDALDataType>(dataType), bytes, out, GDT_Byte, 1,
                         static_cast<GPtrDiff_t>(count));
}

void apGdalCopyToInt32(const void* source, int dataType, std::size_t count, int32_t* out) {
  const int bytes = apGdalDataTypeBytes(dataType);
  if (bytes <= 0) return;
  Api()->GDALCopyWords64(source, static_cast<GDALDataType>(dataType), bytes, out, GDT_Int32, 4,
                         static_cast<GPtrDiff_t>(count));
}

bool apGdalInvGeoTransform(const double geoTransform[6], double inverse[6]) {
  const GdalApi* api = Api();
  if (!api) return false;
  double in[6];
  for (int i = 0; i < 6; ++i) in[i] = geoTransform[i];
  return api->GDALInvGeoTransform(in, inverse) != 0;
}

void apGdalApplyGeoTransform(const double geoTransform[6], double x, double y, double& outX,
                             double& outY) {
  const GdalApi* api = Api();
  if (!api) {
    // The affine map itself, as GDAL applies it.
    const double* g = geoTransform;
    outX = g[0] + x * g[1] + y * g[2];
    outY = g[3] + x * g[4] + y * g[5];
    return;
  }
  double in[6];
  for (int i = 0; i < 6; ++i) in[i] = geoTransform[i];
  api->GDALApplyGeoTransform(in, x, y, &outX, &outY);
}

apGeographicTransform::apGeographicTransform(const nxString& projectionText) {
  const GdalApi* api = Api();
  if (!api || projectionText.Length() == 0) return;
  const SpatialReference source(*api);
  // Latitude and longitude come back in that order only with the traditional axis order.
  api->OSRSetAxisMappingStrategy(source.get(), OAMS_TRADITIONAL_GIS_ORDER);
  if (!source.ImportFromWkt(projectionText.Str())) return;
  projected_ = api->OSRIsProjected(source.get()) != 0;
  OGRSpatialReferenceH geographic = api->OSRCloneGeogCS(source.get());
  if (!geographic) return;
  api->OSRSetAxisMappingStrategy(geographic, OAMS_TRADITIONAL_GIS_ORDER);
  transform_ = api->OCTNewCoordinateTransformation(source.get(), geographic);
  api->OSRDestroySpatialReference(geographic);
}

apGeographicTransform::~apGeographicTransform() {
  if (transform_)
    Api()->OCTDestroyCoordinateTransformation(
        static_cast<OGRCoordinateTransformationH>(transform_));
}

bool apGeographicTransform::ToLatLong(double x, double y, double& latitude,
                                      double& longitude) const {
  if (!transform_) return false;
  double px = x, py = y;
  if (!Api()->OCTTransform(static_cast<OGRCoordinateTransformationH>(transform_), 1, &px, &py,
                           nullptr))
    return false;
  longitude = px;
  latitude = py;
  return true;
}

void apWarnUnconvertedCorners(const nxString& path, const bool converted[4]) {
  const char* const names[4] = {"NW", "NE", "SE", "SW"};
  nxString folder, fileName;
  nxExtractFilePathAndName(path, folder, fileName);
  nxString list;
  for (int k = 0; k < 4; ++k)
    if (!converted[k]) list += nxString(list.Length() > 0 ? ", " : "") + names[k];
  if (list.Length() > 0)
    nxWarning(fileName + ": the coordinate system cannot convert the " + list +
              " corner to latitude and longitude; the fallback corner is used");
}

bool apGdalSemiMajorAxis(const nxString& projectionText, double& metres) {
  const GdalApi* api = Api();
  if (!api || projectionText.Length() == 0) return false;
  const SpatialReference srs(*api);
  if (!srs.ImportFromWkt(projectionText.Str())) return false;
  OGRErr error = OGRERR_NONE;
  const double axis = api->OSRGetSemiMajor(srs.get(), &error);
  if (error != OGRERR_NONE) return false;
  metres = axis;
  return true;
}

nxString apGdalCoordinateSystemText(const nxString& projectionText) {
  if (projectionText.Length() == 0) return kNoCoordinateSystem;
  const GdalApi* api = Api();
  const char* rest = projectionText.Str();
  if (!api) return nxString(rest) + kNoCoordinateSystem;
  const SpatialReference srs(*api);
  if (srs.ImportFromWkt(&rest)) {
    char* pretty = nullptr;
    if (api->OSRExportToPrettyWkt(srs.get(), &pretty, FALSE) == OGRERR_NONE && pretty) {
      nxString text(pretty);
      api->VSIFree(pretty);
      return text;
    }
    api->VSIFree(pretty);
  }
  return nxString(rest ? rest : "") + kNoCoordinateSystem;
}

// A transformation was made through the library, so its functions are there.
apGdalTransform::~apGdalTransform() {
  if (transform_)
    Api()->OCTDestroyCoordinateTransformation(
        static_cast<OGRCoordinateTransformationH>(transform_));
}

bool apGdalTransform::Transform(double& x, double& y) const {
  if (!transform_) return false;
  double px = x, py = y;
  if (!Api()->OCTTransform(static_cast<OGRCoordinateTransformationH>(transform_), 1, &px, &py,
                           nullptr))
    return false;
  x = px;
  y = py;
  return true;
}

std::unique_ptr<apGdalTransform> apGdalTransform::Clone() const {
  void* copy =
      transform_ ? Api()->OCTClone(static_cast<OGRCoordinateTransformationH>(transform_)) : nullptr;
  return copy ? std::make_unique<apGdalTransform>(copy) : nullptr;
}

apGdalCoordinateSystem::apGdalCoordinateSystem(const nxString& projectionText, bool printReadable) {
  const GdalApi* api = Api();
  if (!api || projectionText.Length() == 0) return;
  SpatialReference read(*api);
  if (!read.get()) return;
  // Longitude first, latitude second, whatever the authority says.
  api->OSRSetAxisMappingStrategy(read.get(), OAMS_TRADITIONAL_GIS_ORDER);
  if (!read.ImportFromWkt(projectionText.Str())) return;
  OGRSpatialReferenceH source = read.Take();
  // The conversion happens whenever the caller prints; the printing needs the library's
  // printer, which a library may lack.
  if (printReadable) {
    if (api->dumpReadable) api->dumpReadable(source);
    api->OSRMorphFromESRI(source);
    if (api->dumpReadable) api->dumpReadable(source);
    std::fflush(stdout);
  }
  if (OGRSpatialReferenceH geographic = api->OSRCloneGeogCS(source)) {
    api->OSRSetAxisMappingStrategy(geographic, OAMS_TRADITIONAL_GIS_ORDER);
    geographic_ = geographic;
  }
  source_ = source;
}

// A system was read through the library, so its functions are there.
apGdalCoordinateSystem::~apGdalCoordinateSystem() {
  if (geographic_) Api()->OSRRelease(static_cast<OGRSpatialReferenceH>(geographic_));
  if (source_) Api()->OSRRelease(static_cast<OGRSpatialReferenceH>(source_));
}

bool apGdalCoordinateSystem::IsProjected() const {
  return source_ && Api()->OSRIsProjected(static_cast<OGRSpatialReferenceH>(source_));
}

std::unique_ptr<apGdalTransform> apGdalCoordinateSystem::Make(bool toGeographic) const {
  if (!source_ || !geographic_) return nullptr;
  const auto source = static_cast<OGRSpatialReferenceH>(source_);
  const auto geographic = static_cast<OGRSpatialReferenceH>(geographic_);
  void* t = toGeographic ? Api()->OCTNewCoordinateTransformation(source, geographic)
                         : Api()->OCTNewCoordinateTransformation(geographic, source);
  return t ? std::make_unique<apGdalTransform>(t) : nullptr;
}

std::unique_ptr<apGdalTransform> apGdalCoordinateSystem::ToGeographic() const { return Make(true); }

std::unique_ptr<apGdalTransform> apGdalCoordinateSystem::FromGeographic() const {
  return Make(false);
}

// ---- the test fixtures' writer

void apTestUseSystemGeoData() {
  for (const char* name : {"PROJ_LIB", "PROJ_DATA", "GDAL_DATA"}) {
    struct stat st;
    const char* folder = std::getenv(name);
    if (folder && (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))) ::unsetenv(name);
  }
}

bool apTestWriteGeoTiff(const std::string& path, const apTestRaster& r) {
  apTestUseSystemGeoData();
  const GdalApi* found = Api();
  if (!found) return false;
  const GdalApi& api = *found;
  apRegisterGDAL();
  GDALDriverH driver = api.GDALGetDriverByName(r.driver.c_str());
  if (!driver) return false;
  const bool tiff = r.driver == "GTiff";
  GDALDataType type = GDT_Float32;
  if (r.type == apTestRaster::kByte) type = GDT_Byte;
  if (r.type == apTestRaster::kUInt16) type = GDT_UInt16;
  if (r.type == apTestRaster::kInt16) type = GDT_Int16;
  const int bands = 1 + static_cast<int>(r.moreBands.size());
  // Grey photometry keeps every band's interpretation as set below.
  char photometric[] = "PHOTOMETRIC=MINISBLACK";
  char tiled[] = "TILED=YES";
  char* options[] = {nullptr, nullptr, nullptr};
  int option = 0;
  if (tiff && r.colourTable.empty()) options[option++] = photometric;
  if (tiff && r.tiled) options[option++] = tiled;
  GDALDatasetH ds = api.GDALCreate(driver, path.c_str(), r.width, r.height, bands, type, options);
  if (!ds) return false;
  if (r.hasGeoTransform) api.GDALSetGeoTransform(ds, const_cast<double*>(r.geoTransform));
  if (!r.projectionText.empty()) {
    api.GDALSetProjection(ds, r.projectionText.c_str());
  } else if (r.epsg != 0) {
    const SpatialReference srs(api);
    api.OSRImportFromEPSG(srs.get(), r.epsg);
    char* wkt = nullptr;
    api.OSRExportToWkt(srs.get(), &wkt);
    api.GDALSetProjection(ds, wkt);
    api.VSIFree(wkt);
  }
  bool ok = true;
  const auto write = [&](GDALRasterBandH band, std::vector<float> values) {
    values.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height), 0.0f);
    ok = ok && api.GDALRasterIO(band, GF_Write, 0, 0, r.width, r.height, values.data(), r.width,
                                r.height, GDT_Float32, 0, 0) == CE_None;
  };
  GDALRasterBandH band = api.GDALGetRasterBand(ds, 1);
  if (r.hasNoData) api.GDALSetRasterNoDataValue(band, r.noData);
  if (r.scale != 1.0) api.GDALSetRasterScale(band, r.scale);
  if (r.offset != 0.0) api.GDALSetRasterOffset(band, r.offset);
  if (!r.unit.empty()) api.GDALSetRasterUnitType(band, r.unit.c_str());
  if (!r.colourTable.empty()) {
    GDALColorTableH table = api.GDALCreateColorTable(GPI_RGB);
    for (size_t i = 0; i < r.colourTable.size(); ++i) {
      const GDALColorEntry e = {r.colourTable[i][0], r.colourTable[i][1], r.colourTable[i][2],
                                r.colourTable[i][3]};
      api.GDALSetColorEntry(table, static_cast<int>(i), &e);
    }
    api.GDALSetRasterColorTable(band, table);
    api.GDALDestroyColorTable(table);
  }
  if (r.colourInterp > 0 || (tiff && r.colourInterp == 0))
    api.GDALSetRasterColorInterpretation(band, static_cast<GDALColorInterp>(r.colourInterp));
  write(band, r.values);
  for (size_t i = 0; i < r.moreBands.size(); ++i) {
    const apTestBand& b = r.moreBands[i];
    GDALRasterBandH more = api.GDALGetRasterBand(ds, static_cast<int>(i) + 2);
    if (b.hasNoData) api.GDALSetRasterNoDataValue(more, b.noData);
    if (tiff || b.colourInterp != 0)
      api.GDALSetRasterColorInterpretation(more, static_cast<GDALColorInterp>(b.colourInterp));
    write(more, b.values);
  }
  api.GDALClose(ds);
  return ok;
}
