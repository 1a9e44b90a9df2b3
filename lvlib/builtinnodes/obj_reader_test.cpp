// Tests of the OBJ reader on small files written by the test: axes and options, faces, index
// kinds, materials from MTL libraries, maps, messages and the first-creation network.
#include "lvlib/builtinnodes/obj_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "lvlib/app/command_line.h"
#include "lvlib/builtinnodes/object_part.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "lvlib/builtinnodes/parts_shader.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "orvane/testing/recording_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

using objtest::FrameRoot;
using objtest::MakeNode;

// Writes small OBJ, MTL and image files into a scratch folder, reads them back and compares the
// scene, the material list and the printed messages with values worked out by hand. Load runs
// LoadOBJ directly, while the first-creation tests make a whole reader node with its shader
// classes and answer its dialogs through a recording platform. The folder is made once and shared
// by the tests here, so a file name used twice refers to the same file.
std::string Dir() {
  static const std::string dir = lvtest::ScratchFolders::Make("obj_reader_test") + "/";
  return dir;
}

// Binary mode keeps line ends exactly as given. The temporary stream closes at the end of its
// statement, so the file is complete before its path is returned.
std::string Write(const std::string& name, const std::string& text) {
  std::ofstream(Dir() + name, std::ios::binary) << text;
  return Dir() + name;
}

struct Loaded {
  std::unique_ptr<nxScene> scene;
  OBJMaterialList materials;
  std::string out, err;
  bool ok = false;
};

// The counter gives each call a file of its own, so no load reads the text of another. The names
// start with "load", which the library warning test looks for.
Loaded Load(const std::string& text, bool flip = false, bool cm = false, bool zUp = false) {
  static int n = 0;
  const std::string path = Write("load" + std::to_string(n++) + ".obj", text);
  Loaded l;
  l.scene = std::make_unique<nxScene>();
  l.scene->Init();
  nxMaterial material;
  // The name marks this material, so a test can tell it from one that the file named.
  material.name = "given";
  // Warnings arrive on standard output and errors on standard error, so the two are captured
  // apart. Both captures end before the result is returned and leave nothing open for the next
  // test.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  l.ok = LoadOBJ(*l.scene, path.c_str(), material, flip, cm, zUp, l.materials, false);
  l.out = testing::internal::GetCapturedStdout();
  l.err = testing::internal::GetCapturedStderr();
  return l;
}

// The corners of a unit square, which become scene points 1 to 4 in this order.
const char* kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

TEST(OBJReader, PointAndFaceLinesOnly) {
  Loaded l = Load(std::string(kSquare) + "f 1 2 3\nf 1 2 3 4\n");
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l.materials.Empty());
  ASSERT_EQ(l.scene->NumMaterials(), 1u);
  EXPECT_EQ(l.scene->GetPMaterial(1)->name, nxString("given"));
  ASSERT_EQ(l.scene->NumTris(), 3u);
  // Without any material in the file, faces fall back to number 1, the given material.
  for (uint32_t t = 1; t <= 3; ++t) EXPECT_EQ(l.scene->GetPTri(t)->material, 1u);
  EXPECT_FALSE(l.scene->AllowsTriSubdivision());
  const nxTri& q1 = *l.scene->GetPTri(2);
  const nxTri& q2 = *l.scene->GetPTri(3);
  // The quad 1 2 3 4 is cut between points 2 and 4, giving 1 2 4 and 4 2 3.
  EXPECT_EQ(q1.points[0], 1u);
  EXPECT_EQ(q1.points[1], 2u);
  EXPECT_EQ(q1.points[2], 4u);
  EXPECT_EQ(q2.points[0], 4u);
  EXPECT_EQ(q2.points[1], 2u);
  EXPECT_EQ(q2.points[2], 3u);
}

TEST(OBJReader, FlippedTriangleOrders) {
  Loaded l = Load(std::string(kSquare) + "f 1 2 3\nf 1 2 3 4\n", true);
  // The first row is the triangle reversed. The other two are the quad, cut between points 1 and 3
  // this time, so they are not the unflipped pair read backwards.
  const uint32_t kExpected[3][3] = {{3, 2, 1}, {4, 3, 1}, {1, 3, 2}};
  for (uint32_t t = 1; t <= 3; ++t)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(l.scene->GetPTri(t)->points[k], kExpected[t - 1][k]);
}

TEST(OBJReader, AxesAndOptions) {
  struct Case {
    bool cm, zUp;
    float x, y, z;
  };
  // Each row holds what "v 1 2 3" becomes. Different values on the three axes reveal a swap, a
  // sign or a scale applied to the wrong one.
  const Case kCases[] = {{false, false, 1, 2, -3},
                         {true, true, 0.1f, 0.3f, 0.2f},
                         {true, false, 0.1f, 0.2f, -0.3f},
                         {false, true, 1, 3, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.cm << c.zUp);
    // No face is needed: points and normals enter the scene as they are read.
    Loaded l = Load("v 1 2 3\nvn 1 2 3\n", false, c.cm, c.zUp);
    EXPECT_FLOAT_EQ(l.scene->GetPPoint(1)->x, c.x);
    EXPECT_FLOAT_EQ(l.scene->GetPPoint(1)->y, c.y);
    EXPECT_FLOAT_EQ(l.scene->GetPPoint(1)->z, c.z);
    // Normals turn like points but are never scaled.
    EXPECT_FLOAT_EQ(l.scene->GetPNormal(1)->x, 1.0f);
    EXPECT_FLOAT_EQ(l.scene->GetPNormal(1)->y, c.zUp ? 3.0f : 2.0f);
    EXPECT_FLOAT_EQ(l.scene->GetPNormal(1)->z, c.zUp ? 2.0f : -3.0f);
  }
}

TEST(OBJReader, FaceFieldKinds) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t tex, normal;  // of corner 0
  };
  // "1//2" and "1/2" both split into two fields, so the reader compares counts: 0 texture vertices
  // against 2 normals selects a normal, 2 against 1 selects a texture vertex, and 1 against 1
  // selects a normal. An expected 0 means that the corner has no index of that kind.
  const Case kCases[] = {
      {"point//normal", std::string(kSquare) + "vn 0 0 1\nvn 0 1 0\nf 1//2 2//2 3//2\n", 0, 2},
      {"point/texture with more texture vertices",
       std::string(kSquare) + "vt 0 0\nvt 1 1\nvn 0 0 1\nf 1/2 2/2 3/2\n", 2, 0},
      {"point/texture as many as normals reads a normal",
       std::string(kSquare) + "vt 0 0\nvn 0 0 1\nf 1/1 2/1 3/1\n", 0, 1},
      {"all three", std::string(kSquare) + "vt 0 0\nvt 1 0\nvn 0 0 1\nf 1/2/1 2/1/1 3/2/1\n", 2, 1},
      {"negative indices",
       std::string(kSquare) + "vt 0 0\nvn 0 0 1\nf -3/-1/-1 -2/-1/-1 -1/-1/-1\n", 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Loaded l = Load(c.text);
    ASSERT_EQ(l.scene->NumTris(), 1u);
    const nxTri& tri = *l.scene->GetPTri(1);
    EXPECT_EQ(tri.texVerts[0], c.tex);
    EXPECT_EQ(tri.normals[0], c.normal);
    // With four points read, -3 resolves to -3 + 4 + 1 = 2 and -1 to 4.
    if (std::string(c.name) == "negative indices") {
      EXPECT_EQ(tri.points[0], 2u);
      EXPECT_EQ(tri.points[2], 4u);
    }
  }
}

TEST(OBJReader, PentagonAndElevenFieldFacesAreSkipped) {
  // The long face is cut to ten corners, which is still neither 3 nor 4. The face with five
  // corners and the one with two are dropped as well, so only "f 1 2 3" is left.
  Loaded l = Load(std::string(kSquare) + "f 1 2 3 4 1\nf 1 2 3 4 1 2 3 4 1 2 3\nf 1 2 3\nf 1 2\n");
  EXPECT_EQ(l.scene->NumTris(), 1u);
}

TEST(OBJReader, OutOfRangeIndicesWarnOncePerKind) {
  const char* kPointWarning = "OBJ Reader: One or more vertex indices were out of bounds";
  const char* kTexWarning = "OBJ Reader: One or more texture vertex indices were out of bounds";
  const char* kNormalWarning = "OBJ Reader: One or more normal indices were out of bounds";
  const char* kThree = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  struct Case {
    const char* name;
    std::string text;
    bool pointWarns, texWarns, normalWarns;
    // Triangle (1-based) and corner checked, with its expected scene indices.
    uint32_t tri, corner, point, tex, normal;
  };
  // In the first row, corner "2/5/1" asks for texture vertex 5 of 1 and gets entry 1, and "9/1/7"
  // gets point 1 and normal 1. Its second face is wrong throughout and must not warn again. Where
  // -3 meets two texture vertices it resolves to -3 + 2 + 1 = 0, which is out of range just like a
  // written 0.
  const Case kCases[] = {
      {"every kind out of range, twice",
       std::string(kThree) + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/5/1 9/1/7\nf 9/9/9 8/8/8 7/7/7\n", true,
       true, true, 1, 1, 2, 1, 1},
      {"the last corner of the first face",
       std::string(kThree) + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/5/1 9/1/7\n", true, true, true, 1, 2, 1,
       1, 1},
      // A written 0 is out of range like any other index: the first entry, with the warning.
      {"texture index 0", std::string(kThree) + "vt 0 0\nvt 1 1\nvn 0 0 1\nf 1/0/1 2/2/1 3/2/1\n",
       false, true, false, 1, 0, 1, 1, 1},
      {"texture index resolving to 0",
       std::string(kThree) + "vt 0 0\nvt 1 1\nvn 0 0 1\nf 1/-3/1 2/2/1 3/2/1\n", false, true, false,
       1, 0, 1, 1, 1},
      {"normal index 0", std::string(kThree) + "vt 0 0\nvn 0 0 1\nvn 1 0 0\nf 1/1/2 2/1/0 3/1/2\n",
       false, false, true, 1, 1, 2, 1, 1},
      {"point//normal with normal 0",
       std::string(kThree) + "vn 0 0 1\nvn 1 0 0\nf 1//2 2//2 3//0\n", false, false, true, 1, 2, 3,
       0, 1},
      {"indices in range warn nothing",
       std::string(kThree) + "vt 0 0\nvt 1 1\nvn 0 0 1\nvn 1 0 0\nf 1/2/2 2/-1/-1 3/1/1\n", false,
       false, false, 1, 1, 2, 2, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Loaded l = Load(c.text);
    // Faces with bad indices are kept, so the triangle must exist before its corners are read.
    ASSERT_GE(l.scene->NumTris(), c.tri);
    const std::pair<const char*, bool> warnings[] = {
        {kPointWarning, c.pointWarns}, {kTexWarning, c.texWarns}, {kNormalWarning, c.normalWarns}};
    for (const auto& [warning, expected] : warnings) {
      SCOPED_TRACE(warning);
      const size_t first = l.out.find(warning);
      EXPECT_EQ(first != std::string::npos, expected) << l.out;
      if (first != std::string::npos) {
        // A second search from just behind the first hit proves that the warning was printed once.
        EXPECT_EQ(l.out.find(warning, first + 1), std::string::npos);
      }
    }
    const nxTri* tri = l.scene->GetPTri(c.tri);
    EXPECT_EQ(tri->points[c.corner], c.point);
    EXPECT_EQ(tri->texVerts[c.corner], c.tex);
    EXPECT_EQ(tri->normals[c.corner], c.normal);
  }
}

TEST(OBJReader, GroupsWithoutMaterialsBecomeMaterials) {
  // Both g and o lines name materials here: Bark becomes number 1 and Leaves number 2, and each
  // face takes the name last read above it.
  Loaded l = Load(std::string(kSquare) + "g Bark\nf 1 2 3\no Leaves\nf 1 3 4\n");
  ASSERT_EQ(l.materials.Size(), 2u);
  EXPECT_EQ(l.materials[1].name, nxString("Leaves"));
  // A material made from a group name has no MTL record behind it, so it keeps the default diffuse
  // value.
  EXPECT_FLOAT_EQ(l.materials[1].diffuse[0], 0.8f);
  ASSERT_EQ(l.scene->NumMaterials(), 2u);
  EXPECT_EQ(l.scene->GetPMaterial(2)->name, nxString("Leaves"));
  EXPECT_EQ(l.scene->GetPMaterial(2)->id, 2u);
  EXPECT_EQ(l.scene->GetPTri(1)->material, 1u);
  EXPECT_EQ(l.scene->GetPTri(2)->material, 2u);
}

TEST(OBJReader, ReadingOnlyTheMaterialsTakesTheGroupsOfAFileWithoutMaterialStatements) {
  const std::string path = Write("groups_only.obj", std::string(kSquare) + "g Bark\nf 1 2 3\n");
  nxScene scene;
  scene.Init();
  OBJMaterialList materials;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(LoadOBJ(scene, path.c_str(), nxMaterial(), false, false, false, materials, true));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(materials.Size(), 1u);
  EXPECT_EQ(materials[0].name, nxString("Bark"));
  // The file has a face, but the call returns before the geometry pass.
  EXPECT_EQ(scene.NumTris(), 0u);
}

TEST(OBJReader, WithMaterialStatementsGroupsAreNoMaterials) {
  // The used names become the materials; a group line neither adds one nor changes the faces'.
  Loaded l = Load(std::string(kSquare) +
                  "g Bark\nf 1 2 3\nusemtl Wood\ng Leaves\nf 1 3 4\nusemap Stone\nf 2 3 4\n");
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.materials.Size(), 2u);
  EXPECT_EQ(l.materials[0].name, nxString("Wood"));
  EXPECT_EQ(l.materials[1].name, nxString("Stone"));
  ASSERT_EQ(l.scene->NumMaterials(), 2u);
  ASSERT_EQ(l.scene->NumTris(), 3u);
  EXPECT_EQ(l.scene->GetPTri(1)->material, 1u);  // before any statement: the first
  EXPECT_EQ(l.scene->GetPTri(2)->material, 1u);  // Wood, whatever the group
  EXPECT_EQ(l.scene->GetPTri(3)->material, 2u);  // Stone
}

TEST(OBJReader, MaterialLibrariesAndMaps) {
  // The search only opens a texture file and never decodes it, so one byte is enough.
  Write("wood.png", "x");
  Write("bark_d.png", "x");
  Write("lib1.mtl", "newmtl One\nKd 0.1 0.2 0.3\n");
  // The Windows path can be found only by its last part, wood.png, in the library's folder. The
  // map_disp and map_d lines name one file on purpose, to show that the longer keyword is not
  // taken for the shorter one.
  Write("lib2.mtl",
        "newmtl Wood\nKd 0.5 0.4 0.3\nKs 1 1 1\nNi 0.5\nmap_Kd C:\\textures\\wood.png\n"
        "map_disp bark_d.png\nmap_d bark_d.png\nnewmtl Plain\n");
  // The indented mtllib line is accepted. The second library then replaces the first, so One is
  // not in the final list.
  Loaded l = Load(std::string("  mtllib lib1.mtl\nmtllib lib2.mtl\n") + kSquare +
                  "  usemtl One\nusemtl Plain\nf 1 2 3\nusemtl Extra\nf 1 3 4\n");
  ASSERT_EQ(l.materials.Size(), 3u);  // the last library, then the missing used name
  const OBJMaterial& wood = l.materials[0];
  EXPECT_EQ(wood.name, nxString("Wood"));
  EXPECT_FLOAT_EQ(wood.diffuse[1], 0.4f);
  EXPECT_FLOAT_EQ(wood.specular[2], 1.0f);
  // The list keeps the value as the file gives it; inverting values below 1 is left to the shader
  // network.
  EXPECT_FLOAT_EQ(wood.indexOfRefraction, 0.5f);
  EXPECT_EQ(wood.colourMap.FullPath(), nxString((Dir() + "wood.png").c_str()));
  EXPECT_EQ(wood.displacementMap.file, nxString("bark_d.png"));
  EXPECT_EQ(wood.opacityMap.file, nxString("bark_d.png"));
  EXPECT_FALSE(wood.bumpMap.IsSet());
  // Plain has no property lines, so it shows the default.
  EXPECT_FLOAT_EQ(l.materials[1].indexOfRefraction, 1.5f);
  EXPECT_EQ(l.materials[2].name, nxString("Extra"));
  // "  usemtl One" is not a statement: the faces use Plain (2) and Extra (3).
  EXPECT_EQ(l.scene->GetPTri(1)->material, 2u);
  EXPECT_EQ(l.scene->GetPTri(2)->material, 3u);
}

TEST(OBJReader, EachMapKeywordSetsItsMap) {
  Write("keyword.png", "x");
  struct Case {
    const char* line;
    const char* map;  // "colour", "opacity", "bump", "displacement" or "" for none
  };
  // Several keywords begin alike, such as map_d and map_disp, so each one is tried alone. The last
  // two are not supported and must set nothing.
  const Case kCases[] = {
      {"map_Kd keyword.png", "colour"},
      {"map_disp keyword.png", "displacement"},
      {"map_Disp keyword.png", "displacement"},
      {"map_d keyword.png", "opacity"},
      {"map_bump keyword.png", "bump"},
      {"map_Bump keyword.png", "bump"},
      {"bump keyword.png", "bump"},
      {"disp keyword.png", "displacement"},
      {"map_Ka keyword.png", ""},
      {"map_Ks keyword.png", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::string path = Write("keyword.mtl", std::string("newmtl K\n") + c.line + "\n");
    OBJMaterialList list;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(list.ReadMTL(nxString(path.c_str())));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(list.Size(), 1u);
    const OBJMaterial& m = list[0];
    const std::pair<const char*, const OBJMaterial::Map*> maps[] = {
        {"colour", &m.colourMap},
        {"opacity", &m.opacityMap},
        {"bump", &m.bumpMap},
        {"displacement", &m.displacementMap}};
    for (const auto& [name, map] : maps) {
      SCOPED_TRACE(name);
      // Checking all four maps also catches a keyword that sets a second map besides its own.
      const bool set = std::string(c.map) == name;
      EXPECT_EQ(map->IsSet(), set);
      if (set) {
        EXPECT_EQ(std::string(map->FullPath().Str()), Dir() + "keyword.png");
      }
    }
  }
}

// "newmap" starts a material whose colour map is its second word, in the library's folder only
// when the file is there.
TEST(OBJReader, NewmapStartsAMaterialWithItsColourMap) {
  Write("newmap_here.png", "x");
  const std::string path = Write("newmap.mtl",
                                 "newmtl First\nnewmap Here newmap_here.png\nKd 0.1 0.2 0.3\n"
                                 "newmap Gone newmap_gone.png\n");
  OBJMaterialList list;
  // There is no capture here, because a newmap line whose file is missing prints no warning.
  ASSERT_TRUE(list.ReadMTL(nxString(path.c_str())));
  ASSERT_EQ(list.Size(), 3u);
  const OBJMaterial& here = list[1];
  EXPECT_EQ(here.name, nxString("Here"));
  EXPECT_EQ(here.colourMap.file, nxString("newmap_here.png"));
  EXPECT_EQ(std::string(here.colourMap.folder.Str()), Dir());
  EXPECT_FLOAT_EQ(here.diffuse[1], 0.2f);  // the current material
  // First keeps the default, which shows that the Kd line did not reach back to it.
  EXPECT_FLOAT_EQ(list[0].diffuse[1], 0.8f);
  const OBJMaterial& gone = list[2];
  EXPECT_EQ(gone.name, nxString("Gone"));
  EXPECT_EQ(gone.colourMap.file, nxString("newmap_gone.png"));
  // An empty folder beside a set file name is how a missing newmap image shows; the full path is
  // then just the name.
  EXPECT_EQ(gone.colourMap.folder.Length(), 0u);
}

TEST(OBJReader, UnreadableLibraryWarnsAndLeavesTheUsedNames) {
  Loaded l =
      Load(std::string("mtllib lib1.mtl\nmtllib none.mtl\n") + kSquare + "usemtl Red\nf 1 2 3\n");
  // The warning names the OBJ file that asked for the library, not the library itself.
  EXPECT_NE(l.out.find("Warning: OBJReader: could not open mtllib for load"), std::string::npos)
      << l.out;
  // Each try at none.mtl empties the list, so nothing from lib1.mtl can remain, and Red is added
  // afterwards from the used names.
  ASSERT_EQ(l.materials.Size(), 1u);
  EXPECT_EQ(l.materials[0].name, nxString("Red"));
}

TEST(OBJReader, MissingTextureWarnsWithTheLibraryName) {
  Write("missing_tex.mtl", "newmtl A\nmap_Kd nowhere.png\n");
  Loaded l = Load("mtllib missing_tex.mtl\n" + std::string(kSquare));
  // Here the warning names the library, not the texture it looked for.
  EXPECT_NE(l.out.find("Warning: OBJReader: could not find a texture file for missing_tex.mtl"),
            std::string::npos)
      << l.out;
  // A missing texture does not cost the material: the record stays and only its map is unset.
  ASSERT_EQ(l.materials.Size(), 1u);
  EXPECT_FALSE(l.materials[0].colourMap.IsSet());
}

TEST(OBJReader, MissingFileFails) {
  nxScene scene;
  scene.Init();
  OBJMaterialList list;
  const std::string path = Dir() + "absent.obj";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadOBJ(scene, path.c_str(), nxMaterial(), false, false, false, list, false));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // The whole output is compared, so any extra message would fail the test as well.
  EXPECT_EQ(out, "OBJReader: Attempting to open file: " + path + "\n");
  EXPECT_EQ(err, "ERROR: OBJReader: Unable to open file\n");
  // An empty path is refused before the opening message is printed.
  EXPECT_FALSE(LoadOBJ(scene, "", nxMaterial(), false, false, false, list, false));
}

TEST(OBJReader, LongLinesAreCut) {
  std::string longName(400, 'm');
  Loaded l = Load(std::string(kSquare) + "usemtl " + longName + "\nf 1 2 3\n");
  ASSERT_EQ(l.materials.Size(), 1u);
  // At most 254 bytes of the line are kept, and "usemtl " takes 7 of them, which leaves no more
  // than 247 letters of the name.
  EXPECT_LT(l.materials[0].name.Length(), 255u);
}

// Takes the place of the host's resource callback during first creation and answers by looking at
// the disk.
bool FileExists(nxString& name) { return access(name.Str(), R_OK) == 0; }

// Dialogs shown through the recording platform while the test runs.
struct BoxesAllowed {
  // The initialiser of saved runs before this body, so it holds the old value, which the
  // destructor puts back.
  BoxesAllowed() { apCommandLine.messageBoxesAllowed = 1; }
  ~BoxesAllowed() { apCommandLine.messageBoxesAllowed = saved; }
  int saved = apCommandLine.messageBoxesAllowed;
};

// A reader made through the class pool with the classes its first creation builds.
OBJReader* FirstCreationReader(FrameRoot& root) {
  // The classes must be registered before OnFirstCreate runs, because it creates its children by
  // class name.
  objtest::RegisterDefaultShader();
  objtest::Register("parts_shader", objtest::CreateNode<PartsShader>, objtest::DestroyNode);
  objtest::Register("object_part", objtest::CreateNode<apObjectPart>, objtest::DestroyNode);
  return MakeNode<OBJReader>("obj_reader_first_creation", &root);
}

void RunFirstCreation(OBJReader& reader) {
  // The callback is global, so it is swapped only around the call and then restored for the other
  // tests.
  auto* saved = nxCallBackLoadUserResource;
  nxCallBackLoadUserResource = FileExists;
  testing::internal::CaptureStdout();
  reader.OnFirstCreate();
  testing::internal::GetCapturedStdout();
  nxCallBackLoadUserResource = saved;
}

unsigned char Flag(nxBase& node, const char* name) {
  // It starts at 2, which is neither off nor on, so a parameter that was never read cannot pass
  // for either.
  unsigned char value = 2;
  node.GetParam(name, value, nullptr);
  return value;
}

TEST(OBJReader, TheOpenDialogOffersTheFormatAndAGenericCopyOfIt) {
  const std::vector<apFileFilterItem> filters = OBJReader::FileFilters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].GetDescription(), nxString("Wavefront OBJ Files"));
  ASSERT_EQ(filters[0].GetNumExtensions(), 1);
  nxString extension;
  ASSERT_TRUE(filters[0].GetExtension(0, extension));
  EXPECT_EQ(extension, nxString("obj"));
  EXPECT_FALSE(filters[0].AreYouGeneric());
  EXPECT_TRUE(filters[1].AreYouGeneric());
  EXPECT_EQ(filters[1].GetID(), 0);
}

TEST(OBJReader, WithoutAFileNameFirstCreationAsksForOne) {
  Write("picked.mtl", "newmtl Stone\n");
  const std::string path =
      Write("picked.obj", "mtllib picked.mtl\n" + std::string(kSquare) + "usemtl Stone\nf 1 2 3\n");
  struct Case {
    const char* name;
    int accepted;
    bool built;
  };
  // The same file is on offer in both cases; only the dialog's answer decides whether a network is
  // built.
  for (const Case& c : {Case{"picked", 1, true}, Case{"cancelled", 0, false}}) {
    SCOPED_TRACE(c.name);
    BoxesAllowed boxes;
    Orvane::recording::RecordingPlatform platform;
    platform.dialogFiles = {path};
    platform.dialogAccepted = c.accepted;
    platform.messageBoxAnswer = 1;  // not from Xfrog
    FrameRoot root;
    OBJReader* reader = FirstCreationReader(root);
    // A cancelled dialog must leave the name alone, so the first one is kept for comparison.
    const nxString before = reader->Name();
    RunFirstCreation(*reader);
    ASSERT_FALSE(platform.log.empty());
    EXPECT_EQ(platform.log[0].rfind("OpenDialog ||Wavefront OBJ Files;", 0), 0u) << platform.log[0];
    // The Xfrog question follows only once there is a file.
    EXPECT_EQ(platform.log.size(), c.built ? 2u : 1u);
    nxString filename;
    reader->GetParam("filename", filename, nullptr);
    EXPECT_EQ(std::string(filename.Str()), c.built ? path : "");
    EXPECT_EQ(reader->Name(), c.built ? nxString("picked.obj") : before);
    // The one child is the parts shader; the shaders and parts are its children, not the reader's.
    EXPECT_EQ(reader->NumChildren(), c.built ? 1 : 0);
  }
}

// The settings each material's shader gets on first creation, answered Yes or No to the Xfrog
// question.
TEST(OBJReader, FirstCreationShaderSettingsFollowTheMaterialsAndTheXfrogAnswer) {
  // The images must exist before the library is read, or the search would leave the maps unset.
  for (const char* map : {"bark.png", "bump.png", "disp.png", "leaf.png", "needle.png",
                          "needle_alpha.png", "upper.png"})
    Write(map, "x");
  // Each material covers one branch: Bark has every map, Trunk only a bump map, needle_a an
  // opacity image of its own, and NEEDLE tests that capitals matter. Leaves and leaves look like
  // matches, but have a v where the prefix has an f.
  Write("settings.mtl",
        "newmtl Bark\nKs 0.3 0.4 0.5\nmap_Kd bark.png\nmap_d bark.png\nmap_bump bump.png\n"
        "map_disp disp.png\n"
        "newmtl Leaves\nmap_Kd leaf.png\n"
        "newmtl Leaf_b\nmap_Kd leaf.png\n"
        "newmtl leaves\nmap_Kd leaf.png\n"
        "newmtl needle_a\nmap_Kd needle.png\nmap_d needle_alpha.png\n"
        "newmtl NeedleB\nmap_Kd needle.png\n"
        "newmtl leafy\nmap_Kd leaf.png\n"
        "newmtl Trunk\nbump bump.png\n"
        "newmtl NEEDLE\nmap_Kd upper.png\n");
  // Only Bark is used by a face, yet each record of the library gets a shader.
  const std::string path = Write(
      "settings.obj", "mtllib settings.mtl\n" + std::string(kSquare) + "usemtl Bark\nf 1 2 3\n");
  const std::string d = Dir();
  struct Expected {
    const char* material;
    float reflectivity;  // its blue
    std::string colour, opacity, displacement;
    unsigned char alpha;
    float translucency;
    double roughness;
  };
  struct Case {
    const char* name;
    int answer;  // the button chosen: 0 Yes, 1 No
    std::vector<Expected> shaders;
  };
  // Bark's displacement map replaces its bump map, and since colour and opacity name the same
  // file, the alpha switch is on. Its name does not match a leaf prefix, so both answers give the
  // same result. Roughness 0.1 stands wherever the reader sets none.
  const Expected kBark{"Bark", 0.5f, d + "bark.png", d + "bark.png", d + "disp.png", 1, 0, 0.1};
  // With no displacement map, the bump map fills the displacement image.
  const Expected kTrunk{"Trunk", 0, "", "", d + "bump.png", 0, 0, 0.1};
  const Expected kUpper{"NEEDLE", 0, d + "upper.png", "", "", 0, 0, 0.1};
  // On Yes, Leaf_b has no opacity map, so it takes its colour image with the alpha switch on. The
  // material needle_a keeps needle_alpha.png and the switch stays off, but it still gets
  // translucency 0.5 and roughness 0.3.
  const Case kCases[] = {
      {"no",
       1,
       {kBark,
        {"Leaves", 0, d + "leaf.png", "", "", 0, 0, 0.1},
        {"Leaf_b", 0, d + "leaf.png", "", "", 0, 0, 0.1},
        {"leaves", 0, d + "leaf.png", "", "", 0, 0, 0.1},
        {"needle_a", 0, d + "needle.png", d + "needle_alpha.png", "", 0, 0, 0.1},
        {"NeedleB", 0, d + "needle.png", "", "", 0, 0, 0.1},
        {"leafy", 0, d + "leaf.png", "", "", 0, 0, 0.1},
        kTrunk,
        kUpper}},
      {"yes",
       0,
       {kBark,
        // "Leaves" does not begin with "Leaf", nor "leaves" with "leaf": no compatibility settings.
        {"Leaves", 0, d + "leaf.png", "", "", 0, 0, 0.1},
        {"Leaf_b", 0, d + "leaf.png", d + "leaf.png", "", 1, 0.5f, 0.3},
        {"leaves", 0, d + "leaf.png", "", "", 0, 0, 0.1},
        {"needle_a", 0, d + "needle.png", d + "needle_alpha.png", "", 0, 0.5f, 0.3},
        {"NeedleB", 0, d + "needle.png", d + "needle.png", "", 1, 0.5f, 0.3},
        {"leafy", 0, d + "leaf.png", d + "leaf.png", "", 1, 0.5f, 0.3},
        kTrunk,
        kUpper}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BoxesAllowed boxes;
    Orvane::recording::RecordingPlatform platform;
    platform.messageBoxAnswer = c.answer;
    FrameRoot root;
    OBJReader* reader = FirstCreationReader(root);
    reader->SetParam("filename", nxString(path.c_str()), nullptr);
    RunFirstCreation(*reader);
    // A set file name asks no file, only the question.
    ASSERT_EQ(platform.log.size(), 1u);
    EXPECT_NE(platform.log[0].find("|Is this object from Xfrog?\n\nClick \"Yes\" to apply "
                                   "compatibility options.|"),
              std::string::npos)
        << platform.log[0];
    // Button 0 is Yes, which turns on both source options together.
    const unsigned char options = c.answer == 0 ? 1 : 0;
    EXPECT_EQ(Flag(*reader, "source_in_cm"), options);
    EXPECT_EQ(Flag(*reader, "source_Z_up"), options);
    ASSERT_EQ(reader->NumChildren(), 1);
    nxBase* parts = reader->Child(0);
    // Each material adds two children, shader then part, so shader i is child 2 * i; nine
    // materials make 18.
    ASSERT_EQ(parts->NumChildren(), static_cast<int>(2 * c.shaders.size()));
    for (size_t i = 0; i < c.shaders.size(); ++i) {
      const Expected& e = c.shaders[i];
      SCOPED_TRACE(e.material);
      auto* shader = dynamic_cast<objtest::DefaultShader*>(parts->Child(static_cast<int>(2 * i)));
      ASSERT_NE(shader, nullptr);
      EXPECT_EQ(shader->Name(), nxString(e.material) + " shader");
      EXPECT_FLOAT_EQ(shader->reflectivity.b, e.reflectivity);
      // The tag carries the last argument of nxManRgb, 100.
      EXPECT_EQ(shader->reflectivity.tag, 100);
      EXPECT_EQ(shader->reflectivity.flag, 0);
      EXPECT_EQ(std::string(shader->image.Str()), e.colour);
      EXPECT_EQ(std::string(shader->opacityImage.Str()), e.opacity);
      EXPECT_EQ(shader->useAlpha, e.alpha);
      EXPECT_EQ(std::string(shader->displacementImage.Str()), e.displacement);
      // All three channels are checked because the setting is a neutral grey.
      EXPECT_FLOAT_EQ(shader->translucency.r, e.translucency);
      EXPECT_FLOAT_EQ(shader->translucency.g, e.translucency);
      EXPECT_FLOAT_EQ(shader->translucency.b, e.translucency);
      EXPECT_EQ(shader->translucency.tag, 100);
      EXPECT_DOUBLE_EQ(shader->roughness, e.roughness);
    }
  }
}

TEST(OBJReader, FirstCreationBuildsTheShaderNetwork) {
  objtest::RegisterDefaultShader();
  objtest::Register("parts_shader", objtest::CreateNode<PartsShader>, objtest::DestroyNode);
  objtest::Register("object_part", objtest::CreateNode<apObjectPart>, objtest::DestroyNode);
  // Two edge cases of refraction: 0.5 has to be inverted, and 0 has to be ignored.
  Write("first.mtl", "newmtl Bark\nKd 0.2 0.1 0\nNi 0.5\nnewmtl Leaf\nNi 0\n");
  const std::string path = Write("tree.obj", "mtllib first.mtl\n" + std::string(kSquare) +
                                                 "usemtl Bark\nf 1 2 3\nusemtl Leaf\nf 1 3 4\n");
  auto* saved = nxCallBackLoadUserResource;
  nxCallBackLoadUserResource = FileExists;
  FrameRoot root;
  // A name of its own: another test may have put a stand-in in the pool as "obj_reader".
  auto* reader = MakeNode<OBJReader>("obj_reader_first_creation", &root);
  reader->SetParam("filename", nxString(path.c_str()), nullptr);
  testing::internal::CaptureStdout();
  reader->OnFirstCreate();
  testing::internal::GetCapturedStdout();
  nxCallBackLoadUserResource = saved;
  EXPECT_EQ(reader->Name(), nxString("tree.obj"));
  unsigned char cm = 1;
  reader->GetParam("source_in_cm", cm, nullptr);
  EXPECT_EQ(cm, 0);  // no Xfrog options without an answer
  ASSERT_EQ(reader->NumChildren(), 1);
  auto* parts = dynamic_cast<PartsShader*>(reader->Child(0));
  ASSERT_NE(parts, nullptr);
  nxString link;
  reader->GetParam("surface_shader", link, nullptr);
  // The link is stored as a node name, so it is compared with the name the parts shader ended up
  // with.
  EXPECT_EQ(link, parts->Name());
  ASSERT_EQ(parts->NumChildren(), 4);
  auto* bark = dynamic_cast<objtest::DefaultShader*>(parts->Child(0));
  ASSERT_NE(bark, nullptr);
  EXPECT_EQ(bark->Name(), nxString("Bark shader"));
  EXPECT_FLOAT_EQ(bark->colour.r, 0.2f);
  // 1 / 0.5 = 2.
  EXPECT_DOUBLE_EQ(bark->ior, 2.0);
  auto* leaf = dynamic_cast<objtest::DefaultShader*>(parts->Child(2));
  ASSERT_NE(leaf, nullptr);
  EXPECT_DOUBLE_EQ(leaf->ior, 1.33);  // 0 leaves the shader's value
  auto* part = dynamic_cast<apObjectPart*>(parts->Child(1));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Part(), nxString("Bark"));
  // The part holds a name, and resolving it must lead to the shader made just before it.
  EXPECT_EQ(part->Shader().LinkedNode(true), bark);
  ASSERT_TRUE(reader->LoadedScene());
  EXPECT_EQ(reader->LoadedScene()->NumTris(), 2u);
  // This holds only because the surface shader is linked before the load starts.
  EXPECT_EQ(reader->LoadedScene()->GetPMaterial(1)->surfaceShader, parts);
}

}  // namespace
