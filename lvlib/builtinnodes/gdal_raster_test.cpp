// Tests of the GDAL adapter: local files only, driver identification, band facts and rows, the
// coordinate-system queries; and the GeoTIFF fixture writer the loader tests share.
#include "lvlib/builtinnodes/gdal_raster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <ogr_spatialref.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "lvlib/builtinnodes/gdal_test_util.h"
#include "nxlib/nodes/node_test_util.h"
#include "tests/support/scratch_folder.h"

namespace {

// The function-local static makes the folder on the first call and hands the same path to every
// later one. The tests therefore share one folder and keep apart by using different file and
// subfolder names in it.
std::string TempDir() {
  static const std::string dir = lvtest::ScratchFolders::Make("gdal_raster_test");
  return dir;
}

// Each path goes through all three entry points, since the refusal has to hold for a caller that
// goes straight to Open without asking the other two first.
TEST(GdalRaster, OnlyLocalRegularFilesReachGdal) {
  const std::string tif = TempDir() + "/small.tif";
  apTestRaster r;
  r.width = 2;
  r.height = 1;
  r.values = {1, 2};
  ASSERT_TRUE(apTestWriteGeoTiff(tif, r));
  struct Case {
    std::string path;
    bool accepted;
  };
  const Case kCases[] = {
      {tif, true},
      {"/vsizip/" + tif + ".zip/small.tif", false},
      {"/vsicurl/http://localhost/dem.tif", false},
      {"/vsimem/dem.tif", false},
      {TempDir(), false},  // a folder
      {TempDir() + "/missing.tif", false},
      {"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(apGdalIsLocalRegularFile(c.path.c_str()), c.accepted);
    EXPECT_EQ(apGdalIdentifyDriver(c.path.c_str()), c.accepted);
    // A fresh object per case, so the successful open of small.tif leaves no dataset behind for
    // the refused paths that follow.
    apGdalRaster raster;
    EXPECT_EQ(raster.Open(c.path.c_str()), c.accepted);
  }
  // A local file no driver knows.
  const std::string text = TempDir() + "/notes.txt";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before GDAL
  // looks at the file.
  std::ofstream(text) << "not a raster\n";
  EXPECT_FALSE(apGdalIdentifyDriver(text.c_str()));
}

// A listener on the loopback that a connection attempt would reach: the kernel queues the
// connection whether or not it is accepted.
class LoopbackListener {
 public:
  // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then writes
  // back into the address. If a step fails, port_ stays 0, so a test must check Port() before
  // relying on the listener.
  LoopbackListener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(fd_, 16) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~LoopbackListener() {
    if (fd_ >= 0) close(fd_);
  }
  int Port() const { return port_; }
  // The socket is non-blocking, so accept returns -1 at once when nothing is queued. A true result
  // takes one connection off the queue, so the next call reports on the next connection.
  bool Connected() const {
    const int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return false;
    close(c);
    return true;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The working folder for a scope: a header read by a relative name gives GDAL the data file
// it names as it stands.
class InFolder {
 public:
  // With a null buffer getcwd allocates the string itself, which the destructor releases with
  // free. The working folder belongs to the whole process, so relative names in other threads
  // change meaning too while this object lives.
  explicit InFolder(const std::string& dir) : old_(getcwd(nullptr, 0)) {
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~InFolder() {
    // old_ is null when getcwd failed. There is then no folder to go back to, and free accepts the
    // null.
    if (old_) {
      EXPECT_EQ(chdir(old_), 0);
    }
    free(old_);
  }

 private:
  char* old_;
};

// An ER Mapper header whose 4 x 4 raw float samples lie in the file it names.
void WriteErMapperHeader(const std::string& path, const std::string& dataFile) {
  // The layout fixes the data file at 4 x 4 x 4 = 64 bytes of little-endian floats. Stream and
  // file are closed when the statement ends, so the header is complete on return.
  std::ofstream(path) << "DatasetHeader Begin\n\tVersion = \"6.0\"\n"
                         "\tDataSetType = ERStorage\n\tDataFile = \""
                      << dataFile
                      << "\"\n\tByteOrder = LSBFirst\n\tCoordinateSpace Begin\n"
                         "\t\tDatum = \"RAW\"\n\t\tProjection = \"RAW\"\n"
                         "\t\tCoordinateType = RAW\n\tCoordinateSpace End\n"
                         "\tRasterInfo Begin\n\t\tCellType = IEEE4ByteReal\n"
                         "\t\tNrOfLines = 4\n\t\tNrOfCellsPerLine = 4\n"
                         "\t\tNrOfBands = 1\n\tRasterInfo End\nDatasetHeader End\n";
}

TEST(GdalRaster, NamesOfNetworkFilesInsideAFileAreRefusedWithoutAConnection) {
  LoopbackListener server;
  ASSERT_NE(server.Port(), 0);
  // The address points at the live listener, so a connection attempt would succeed and be noticed
  // instead of failing quietly on a closed port.
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/x";
  const std::string dir = TempDir() + "/network";
  ASSERT_TRUE(mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST);
  const InFolder here(dir);
  struct Case {
    std::string dataFile;
    std::string refused;
  };
  // The second value is the name the message must give. In the last case the archive reader asks
  // for its archive first, so the refused name loses both the leading /vsizip/ and the trailing
  // /x.tif.
  const Case kCases[] = {
      {"/vsicurl/" + url, "/vsicurl/" + url},
      {"/vsicurl?url=" + url, "/vsicurl?url=" + url},
      {"/vsicurl_streaming/" + url, "/vsicurl_streaming/" + url},
      {"/vsizip//vsicurl/" + url + ".zip/x.tif", "/vsicurl/" + url + ".zip"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dataFile);
    WriteErMapperHeader("dem.ers", c.dataFile);
    // The header itself must be recognised. Otherwise Open could fail for an unknown format and
    // the case would prove nothing about the name inside.
    ASSERT_TRUE(apGdalIdentifyDriver("dem.ers"));
    apGdalRaster raster;
    const nxtest::Output o = nxtest::Capture([&] { EXPECT_FALSE(raster.Open("dem.ers")); });
    // The whole error output is compared, so an additional line from GDAL would fail the case as
    // well.
    EXPECT_EQ(o.err, "ERROR: dem.ers names " + c.refused +
                         ", a file on the network: network files are not read\n");
    EXPECT_FALSE(server.Connected());
  }
  // A VRT is no format the door offers, whatever its sources.
  std::ofstream("dem.vrt") << "<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\"><VRTRasterBand "
                              "dataType=\"Float32\" band=\"1\"><SimpleSource><SourceFilename>"
                           << "/vsicurl/" << url
                           << "</SourceFilename><SourceBand>1</SourceBand></SimpleSource>"
                              "</VRTRasterBand></VRTDataset>\n";
  apGdalRaster vrt;
  EXPECT_FALSE(apGdalIdentifyDriver("dem.vrt"));
  EXPECT_FALSE(vrt.Open("dem.vrt"));
  EXPECT_FALSE(server.Connected());
}

// Opens the writing end of a named pipe once `seconds` have passed, unless stopped before: a
// reader that waits on the pipe then reads its end, so a test of a load that must never wait
// fails instead of hanging.
class PipeWatchdog {
 public:
  // thread_ is the last member because members are built in declaration order: the thread uses the
  // mutex, the condition variable and stop_ as soon as it starts.
  PipeWatchdog(const std::string& pipe, int seconds)
      : thread_([this, pipe, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          // The result is the value of stop_: true means the destructor came within the time limit
          // and the pipe is never touched.
          if (stop_changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stop_; }))
            return;
          while (!stop_) {
            // A non-blocking open for writing fails while nobody has the pipe open for reading,
            // hence the retry every 10 ms. Once a reader waits, the open releases it and the close
            // gives it end of file. The loop goes on in case the pipe is opened again.
            const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
            stop_changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; });
          }
        }) {}
  ~PipeWatchdog() {
    {
      // Setting the flag under the mutex keeps the thread from missing the change between its test
      // and its sleep. The inner scope releases the mutex before join, because the thread must
      // take it again to finish.
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    stop_changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable stop_changed_;
  bool stop_ = false;
  std::thread thread_;
};

TEST(GdalRaster, ADataFileAHeaderNamesIsReadOnlyWhenItIsALocalRegularFile) {
  const std::string dir = TempDir() + "/data_file";
  ASSERT_TRUE(mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST);
  const std::string pipe = dir + "/pipe.raw";
  // mkfifo and symlink fail on an existing name, so leftovers are removed first; an existing
  // folder can simply be reused.
  unlink(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = dir + "/folder.raw";
  ASSERT_TRUE(mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST);
  const std::string zero = dir + "/zero.raw";
  unlink(zero.c_str());
  // The expected message combines the name of the link with the kind of its target, so the check
  // has to follow links.
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  const float samples[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::ofstream(dir + "/dem.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(samples), sizeof samples);
  struct Case {
    std::string dataFile;  // as the header names it, beside the header
    std::string named;     // as GDAL asks for it
    std::string kind;      // empty: the load succeeds
  };
  const Case kCases[] = {
      {"pipe.raw", pipe, "a named pipe"},
      {"folder.raw", folder, "a folder"},
      {"zero.raw", dir + "/zero.raw", "a character device"},  // a link to one
      {"dem.raw", dir + "/dem.raw", ""},
  };
  const std::string header = dir + "/dem.ers";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dataFile);
    WriteErMapperHeader(header, c.dataFile);
    ASSERT_TRUE(apGdalIdentifyDriver(header.c_str()));
    // Declared before the load and destroyed at the end of each pass, so it covers Open and the
    // reads. A load that returns promptly ends the wait early instead of using up the 10 seconds.
    const PipeWatchdog watchdog(pipe, 10);
    apGdalRaster raster;
    bool opened = false;
    const nxtest::Output o = nxtest::Capture([&] { opened = raster.Open(header.c_str()); });
    if (c.kind.empty()) {
      EXPECT_EQ(o.err, "");
      ASSERT_TRUE(opened);
      float row[4] = {};
      // Rows count from 0, so row 3 starts at sample 3 x 4 = 12 and holds 13 to 16. This shows
      // that the named data file was really read.
      ASSERT_TRUE(raster.ReadRow(3, row));
      EXPECT_EQ(row[0], 13.0f);
      EXPECT_EQ(row[3], 16.0f);
    } else {
      EXPECT_FALSE(opened);
      EXPECT_EQ(o.err, "ERROR: " + header + " names " + c.named + ", " + c.kind +
                           ": only local regular files are read\n");
    }
  }
}

TEST(GdalRaster, BandFactsAndRowsComeThrough) {
  const std::string tif = TempDir() + "/band.tif";
  apTestRaster r;
  r.width = 3;
  r.height = 2;
  r.values = {1, 2, 3, 4, 5, -9999};
  r.hasNoData = true;
  r.noData = -9999;
  r.scale = 0.5;
  r.offset = 10;
  r.unit = "metre";
  r.hasGeoTransform = true;
  // Elements 0 and 3 are the x and y of the raster's origin. An easting of 500000 is the value UTM
  // gives its central meridian, which for zone 32 is 32 x 6 - 183 = 9 degrees east.
  r.geoTransform[0] = 500000;
  r.geoTransform[3] = 4000000;
  r.epsg = 32632;
  ASSERT_TRUE(apTestWriteGeoTiff(tif, r));
  apGdalRaster raster;
  ASSERT_TRUE(raster.Open(tif.c_str()));
  EXPECT_EQ(raster.Width(), 3);
  EXPECT_EQ(raster.Height(), 2);
  ASSERT_TRUE(raster.HasBand1());
  const apGdalBandInfo band = raster.Band1();
  EXPECT_EQ(band.scale, 0.5);
  EXPECT_EQ(band.offset, 10);
  EXPECT_TRUE(band.hasNoData);
  EXPECT_EQ(band.noData, -9999);
  EXPECT_EQ(std::string(band.unit.Str()), "metre");
  float row[3];
  ASSERT_TRUE(raster.ReadRow(1, row));
  // Samples come back as stored: 4, not 4 x 0.5 + 10 = 12, and the no-data value is passed through
  // as well. Applying scale, offset and no-data is left to the caller.
  EXPECT_EQ(row[0], 4);
  EXPECT_EQ(row[2], -9999);
  // With a height of 2 the valid rows are 0 and 1, so this is the first row past the end.
  EXPECT_FALSE(raster.ReadRow(2, row));
  double gt[6];
  ASSERT_TRUE(raster.GeoTransform(gt));
  EXPECT_EQ(gt[0], 500000);

  const apGeographicTransform geo(raster.ProjectionText());
  ASSERT_TRUE(geo.IsValid());
  EXPECT_TRUE(geo.IsProjected());
  double lat = 0, lon = 0;
  ASSERT_TRUE(geo.ToLatLong(500000, 4000000, lat, lon));
  EXPECT_NEAR(lon, 9.0, 1e-6);  // the central meridian of zone 32, latitude first
  EXPECT_NEAR(lat, 36.14, 0.01);
  double axis = 0;
  ASSERT_TRUE(apGdalSemiMajorAxis(raster.ProjectionText(), axis));
  // The semi-major axis of the WGS 84 ellipsoid, on which EPSG 32632 is based.
  EXPECT_EQ(axis, 6378137.0);
}

TEST(GdalRaster, CoordinateSystemTextFromGoodBrokenAndMissingTexts) {
  apTestUseSystemGeoData();
  OGRSpatialReference srs;
  srs.importFromEPSG(4326);
  char* wkt = nullptr;
  srs.exportToWkt(&wkt);
  const nxString good(wkt);
  // exportToWkt allocates the text and leaves it to the caller, who must release it with CPLFree.
  CPLFree(wkt);
  const std::string pretty = apGdalCoordinateSystemText(good).Str();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // line break after the name shows that the text was re-formatted.
  EXPECT_EQ(pretty.rfind("GEOGCS[\"WGS 84\",\n", 0), 0u) << pretty;
  EXPECT_EQ(std::string(apGdalCoordinateSystemText("").Str()), "No coordinate system defined");
  const std::string broken = apGdalCoordinateSystemText("NOT A SYSTEM").Str();
  EXPECT_NE(broken.find("No coordinate system defined"), std::string::npos);
  // The first occurrence is also the end of the text, so the phrase appears once and nothing
  // follows it.
  EXPECT_EQ(broken.find("No coordinate system defined"),
            broken.size() - std::strlen("No coordinate system defined"));
  // A marker value: both failing calls below must leave the output argument untouched.
  double axis = 1;
  EXPECT_FALSE(apGdalSemiMajorAxis("", axis));
  EXPECT_FALSE(apGdalSemiMajorAxis("NOT A SYSTEM", axis));
  EXPECT_EQ(axis, 1);
  EXPECT_FALSE(apGeographicTransform("").IsValid());
}

}  // namespace
