// Tests of the image-writer module's start-up: registration order, categories, factory pairs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/plugin_token.h"
#include "plugins/imagewriters/image_writer_exr.h"
#include "plugins/imagewriters/image_writer_hdr.h"
#include "plugins/imagewriters/image_writer_raw16.h"
#include "plugins/imagewriters/image_writer_tiff.h"
#include "plugins/imagewriters/layered_image_writer_exr.h"
#include "plugins/imagewriters/writer_test_util.h"

namespace {

// The class pool never forgets a class: start the module once per process.
void StartOnce() {
  // A function-local static is initialised on the first call only, so each test can call this
  // helper at its start, whatever order or selection of tests the runner uses. Later calls just
  // check the stored result again.
  static const int result = [] {
    nxPluginStartupInfo info(nxString("/tmp"));
    return nxPluginStartup(&info);
  }();
  // A failed ASSERT returns from this helper alone. The calling test goes on and then fails at its
  // own lookups.
  ASSERT_EQ(result, 1);
}

// Looks up the five rows in the order the start-up table registers them and checks the id, names,
// category and factory pair of each. A change to that table's order or spelling must be mirrored
// in kRows.
TEST(ImageWritersStartup, RegistersTheWritersInOrderWithHiddenCategories) {
  StartOnce();
  struct Row {
    const char* name;
    const char* category;
    const char* tag;
    const char* display;  // registered without one: the humanised class name
  };
  const Row kRows[] = {
      {"image_writer_raw16", "hidden/image_writer/", "is_image_writer", "Image writer raw16"},
      {"image_writer_tiff", "hidden/image_writer/", "is_image_writer", "Image writer tiff"},
      {"image_writer_exr", "hidden/image_writer/", "is_image_writer", "Image writer exr"},
      {"layered_image_writer_exr", "hidden/layered_image_writer/", "is_layered_image_writer",
       "Layered image writer exr"},
      {"image_writer_hdr", "hidden/image_writer/", "is_image_writer", "Image writer hdr"},
  };
  int previous = -1;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    int id = -1;
    ASSERT_TRUE(nxFindClassIdFromClassName(id, row.name));  // plain name, no vendor prefix
    // With previous at -1 the first writer must have id 0 and the rest 1 to 4 without a gap. Any
    // class put in the pool earlier in this process would shift the ids and fail here.
    EXPECT_EQ(id, previous + 1);
    previous = id;
    EXPECT_EQ(std::string(nxClasses.ClassName(id).Str()), row.name);
    // The pool answers with a closing slash: "hidden/image_writer" in the start-up table is read
    // back as "hidden/image_writer/".
    EXPECT_EQ(std::string(nxClasses.ClassType(id).Str()), row.category);
    EXPECT_EQ(std::string(nxClasses.ClassDisplayName(id).Str()), row.display);
    nxBase* node = nxCreateObject(row.name, nullptr, 0);
    ASSERT_NE(node, nullptr);
    // The tag ties the create function to its row: a layered writer entered under a plain writer's
    // name would fail here although the name lookup succeeds.
    EXPECT_TRUE(node->IsTrue(row.tag));
    EXPECT_TRUE(nxDestroyObject(node));
  }
}

// The second start offers the same five names again. nxPluginStartup does not look at what
// AddClass makes of a row, so it answers 1 even for names already taken.
TEST(ImageWritersStartup, StartingAgainStillAnswersOne) {
  StartOnce();
  int id = -1;
  ASSERT_TRUE(nxFindClassIdFromClassName(id, "image_writer_exr"));
  nxPluginStartupInfo info(nxString("/tmp"));
  EXPECT_EQ(nxPluginStartup(&info), 1);
  int again = -1;
  ASSERT_TRUE(nxFindClassIdFromClassName(again, "image_writer_exr"));
  EXPECT_EQ(again, id);  // the first registration keeps the name
}

// Calls the functions directly rather than through the pool, so no start-up is needed.
TEST(ImageWritersStartup, DestroyFunctionsAcceptNull) {
  for (nxDestroyFunction destroy :
       {ImageWriterRAW16_destroy, ImageWriterTIFF_destroy, ImageWriterEXR_destroy,
        LayeredImageWriterEXR_destroy, ImageWriterHDR_destroy}) {
    destroy(nullptr);
  }
}

class ImageWritersByName : public writer_test::ScratchFolder {};

// No writer class is named here: the ending of the path alone decides, which is why the module
// must be started first. The file contents then show that the right encoder ran.
TEST_F(ImageWritersByName, ImagesReachTheWritersByTheirEndings) {
  StartOnce();
  const nxFImage image =
      writer_test::MakeImage(8, 2, [](int x, int) { return nxFCol(0.1f * x, 0.5f, 1.0f); });
  const nxFloatMap map = writer_test::MakeMap(2, 1, {0.0f, 1.0f});
  bool ok = false;
  writer_test::Capture([&] {
    // The chain stops at the first failure, so ok stands for all four writes, and the list of
    // files below shows how far it came.
    ok = image.WriteFile(Path("a.exr").c_str(), nullptr, nullptr) &&
         image.WriteFile(Path("a.tif").c_str(), nullptr, nullptr) &&
         image.WriteFile(Path("a.hdr").c_str(), nullptr, nullptr) &&
         map.WriteFile(Path("a.r16").c_str(), nullptr, nullptr);
  });
  EXPECT_TRUE(ok);
  // The names are expected in alphabetical order, not in the order written. An exact list also
  // proves that no temporary file stays behind.
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.exr", "a.hdr", "a.r16", "a.tif"}));
  const auto exr = writer_test::ReadBytes(Path("a.exr"));
  ASSERT_GE(exr.size(), 4u);
  EXPECT_EQ(exr[0], 0x76);  // the EXR magic 76 2f 31 01
  // The first byte of the "#?" line that opens a Radiance header.
  EXPECT_EQ(writer_test::ReadBytes(Path("a.hdr"))[0], '#');
  // Two samples of two bytes each, with no header around them.
  EXPECT_EQ(writer_test::ReadBytes(Path("a.r16")).size(), 4u);
}

// The kinds of what a write synced, in order.
std::vector<std::string> gSynced;

// Takes the place of the real sync call and flushes nothing. It notes what kind of thing the
// descriptor refers to and whether the file already has bytes, so a writer that synced while its
// output was still in a stream buffer would be recorded as "empty file".
int RecordSync(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  gSynced.push_back(S_ISDIR(st.st_mode) ? "folder" : st.st_size > 0 ? "data" : "empty file");
  return 0;
}

// A frame is minutes of work and a flush milliseconds: every writer puts its data on the disk
// before the file takes its name, and the folder after.
TEST_F(ImageWritersByName, EveryWriterSyncsTheDataBeforeTheRenameAndTheFolderAfter) {
  StartOnce();
  const nxFImage image =
      writer_test::MakeImage(8, 2, [](int x, int) { return nxFCol(0.1f * x, 0.5f, 1.0f); });
  const nxFloatMap map = writer_test::MakeMap(2, 1, {0.0f, 1.0f});
  nxBImage bytes;
  bytes.Init(0, 0, 4, 2);
  nxLayeredImageWriter::LayerDesc layers[2];
  // The first layer keeps its default name and only the second is named. Both point at the same
  // image, which must outlive the writes because the record holds a plain pointer.
  layers[0].image = &image;
  layers[1].name = "lvSurfNormal";
  layers[1].image = &image;
  nxImageWriterFormatInfo info;
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> write;
  };
  const Case kCases[] = {
      {"a.exr", [&](const std::string& p) { return image.WriteFile(p.c_str(), nullptr, nullptr); }},
      {"a.tif", [&](const std::string& p) { return image.WriteFile(p.c_str(), nullptr, nullptr); }},
      {"a.hdr", [&](const std::string& p) { return image.WriteFile(p.c_str(), nullptr, nullptr); }},
      {"a.r16", [&](const std::string& p) { return map.WriteFile(p.c_str(), nullptr, nullptr); }},
      {"a.bmp", [&](const std::string& p) { return bytes.WriteFile(p.c_str(), nullptr, nullptr); }},
      {"a.rgb", [&](const std::string& p) { return bytes.WriteFile(p.c_str(), nullptr, nullptr); }},
      {"l.exr",
       [&](const std::string& p) {
         return nxWriteLayersWithClass(nxString("layered_image_writer_exr"), nxString(p.c_str()),
                                       layers, 2, &info);
       }},
  };
  // The replacement is global to the process, so the former call is put back after the loop. The
  // loop uses EXPECT, not ASSERT, so that a failing case cannot return early and leave the
  // recorder installed.
  const nxFileSyncCall previous = nxSetFileSyncCall(RecordSync);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    gSynced.clear();
    bool ok = false;
    writer_test::Capture([&] { ok = c.write(Path(c.name)); });
    EXPECT_TRUE(ok);
    // Exactly two entries are allowed: a missing, repeated or swapped sync fails just as a wrong
    // kind does.
    EXPECT_EQ(gSynced, (std::vector<std::string>{"data", "folder"}));
  }
  nxSetFileSyncCall(previous);
}

}  // namespace
