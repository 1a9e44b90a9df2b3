// Tests of world files: the name beside a ".tif" and the reading of the six values.
#include "lvlib/builtinnodes/world_file.h"
#include "nxlib/nodes/node_test_util.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

TEST(WorldFile, NameReplacesOnlyTheFinalTifExtension) {
  struct Case {
    const char* image;
    const char* world;
  };
  const Case kCases[] = {
      {"/data/dem.tif", "/data/dem.tfw"},
      {"/maps.tif/dem.tif", "/maps.tif/dem.tfw"},  // the folder keeps its name
      {"/data/dem.tif.tif", "/data/dem.tif.tfw"},
      {"/data/dem.TIF", ""},
      {"/data/dem.tiff", ""},
      {"/maps.tif/dem.png", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.image);
    EXPECT_EQ(std::string(apWorldFileName(c.image).Str()), c.world);
  }
}

TEST(WorldFile, ReadsSixLeadingNumbersOrNothing) {
  const std::string dir = lvtest::ScratchFolders::Make("world_file_test");
  struct Case {
    const char* name;
    const char* text;
    bool read;
    double px, py, x0, y0;
  };
  const Case kCases[] = {
      {"plain", "0.001\n0\n0\n-0.001\n10\n45\n", true, 0.001, -0.001, 10, 45},
      {"tokens after the number, CR LF, extra lines", "2 x\r\n0\r\n0\r\n  -3 y\r\n7\r\n8\r\n9\r\n",
       true, 2, -3, 7, 8},
      {"no line end at the end", "1\n0\n0\n1\n5\n6", true, 1, 1, 5, 6},
      {"empty line abandons", "1\n0\n\n0\n1\n5\n6\n", false, 0, 0, 0, 0},
      {"blank line abandons", "1\n0\n0\n \t\n1\n5\n6\n", false, 0, 0, 0, 0},
      {"fewer than six", "1\n0\n0\n1\n5\n", false, 0, 0, 0, 0},
      {"empty file", "", false, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/w.tfw";
    std::ofstream(path, std::ios::binary) << c.text;
    apWorldFile world;
    world.values[0] = 99;
    EXPECT_EQ(apReadWorldFile(path.c_str(), world), c.read);
    if (c.read) {
      EXPECT_EQ(world.PixelSizeX(), c.px);
      EXPECT_EQ(world.PixelSizeY(), c.py);
      EXPECT_EQ(world.OriginX(), c.x0);
      EXPECT_EQ(world.OriginY(), c.y0);
    } else {
      EXPECT_EQ(world.values[0], 99);  // never mixed with what was read
    }
  }
  apWorldFile world;
  EXPECT_FALSE(apReadWorldFile((dir + "/missing.tfw").c_str(), world));
}

TEST(WorldFile, WhatCannotBeReadAsOneIsIgnoredWithAWarning) {
  const std::string dir = lvtest::ScratchFolders::Make("world_file_unreadable");
  const std::string folder = dir + "/folder.tfw";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string endless = dir + "/endless.tfw";
  std::ofstream(endless, std::ios::binary) << std::string(5000, '1');
  struct Case {
    std::string path;
    std::string warning;
  };
  const Case kCases[] = {
      {folder,
       "Warning: " + folder + " is a folder, not a regular file; the world file is ignored"},
      {"/dev/zero",
       "Warning: /dev/zero is a character device, not a regular file; the world file "
       "is ignored"},
      {endless, "Warning: " + endless +
                    ": line 1 is longer than 4096 bytes; the world file is "
                    "ignored"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    apWorldFile world;
    const nxtest::Output o =
        nxtest::Capture([&] { EXPECT_FALSE(apReadWorldFile(c.path.c_str(), world)); });
    EXPECT_EQ(o.out, c.warning + "\n");
    EXPECT_EQ(o.err, "");
  }
}

}  // namespace
