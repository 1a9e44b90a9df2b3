// Tests of the paint blob tree's SVG and dot dumps and its statistics lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/preview/paint_blob_tree.h"
#include "nxlib/nodes/node_test_util.h"
#include "tests/support/test_paths.h"

namespace {

// Each test builds a small tree, dumps it into a temporary folder of its own and compares the
// file's text, or captures what the statistics print. Strokes go in through InsertStroke, and
// Rebuild must follow, because the dumps start at the root. The expected SVG header is spelled out
// here as one string, so a change to the header that the dumps write has to be made here too.
const char kSvgHeader[] =
    "<?xml version=\"1.0\" standalone=\"no\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
    "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n";

class PaintBlobTreeDumps : public ::testing::Test {
 protected:
  PaintBlobTreeDumps() {
    std::string patternText = lvtest::TemporaryPattern("lv_paint_dump_");
    // mkdtemp writes the final name into its argument, so it needs a buffer that may be changed.
    char* pattern = patternText.data();
    dir_ = mkdtemp(pattern);
    base_ = dir_ + "/tree";
  }
  ~PaintBlobTreeDumps() override {
    // The files go first, since rmdir takes only an empty folder. A test that wrote no dump makes
    // these calls fail, which does no harm.
    std::remove((base_ + ".svg").c_str());
    std::remove((base_ + ".dot").c_str());
    rmdir(dir_.c_str());
  }
  // A file that cannot be opened reads as an empty string, so a missing dump shows up as a failed
  // comparison.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::string dir_, base_;
};

nxTaggedSphere Blob(double x, double y, double z, double r) {
  nxTaggedSphere s;
  s.centre = nxVector(x, y, z);
  s.radius = r;
  return s;
}

// Without a root the dot file has no Info line either, only the opening and closing braces of the
// graph.
TEST_F(PaintBlobTreeDumps, AnEmptyTree) {
  apPaintBlobTree tree;
  tree.DumpSVG(nxString(base_.c_str()), true);
  tree.DumpDot(nxString(base_.c_str()));
  EXPECT_EQ(Read(base_ + ".svg"), std::string(kSvgHeader) + "</svg>\n");
  EXPECT_EQ(Read(base_ + ".dot"), "digraph G {\n}\n");
  EXPECT_EQ(nxtest::Capture([&] { tree.PrintStats(); }).out, "No tree\n");
}

TEST_F(PaintBlobTreeDumps, SvgLooksDownTheYAxisAndDrawsBlobsOnlyWhenAsked) {
  apPaintBlobTree tree;
  tree.InsertStroke(0, {Blob(1, 2, 3, 0.5)});
  tree.Rebuild();
  // Centre x 1 and z 3 with radius 0.5 give the corner 0.5 and 2.5 and a side of 1. The blob's y
  // of 2 appears nowhere.
  const std::string rect =
      "<rect x=\"0.5\" y=\"2.5\" width=\"1\" height=\"1\" stroke=\"%s\" stroke-width=\"1\" "
      "fill=\"none\" />\n";
  auto Rect = [&](const char* colour) {
    char line[200];
    std::snprintf(line, sizeof line, rect.c_str(), colour);
    return std::string(line);
  };
  // Root, stroke and leaf share the same box, so only the colour tells them apart; the order is
  // parent before child.
  const std::string rects = Rect("black") + Rect("green") + Rect("blue");
  tree.DumpSVG(nxString(base_.c_str()), false);
  EXPECT_EQ(Read(base_ + ".svg"), kSvgHeader + rects + "</svg>\n");
  // The second dump goes to the same name and replaces the first, so the whole file can be
  // compared again.
  tree.DumpSVG(nxString(base_.c_str()), true);
  EXPECT_EQ(Read(base_ + ".svg"),
            kSvgHeader + rects +
                "<circle cx=\"1\" cy=\"3\" r=\"0.5\" stroke=\"black\" stroke-width=\"1\" "
                "fill=\"none\" />\n</svg>\n");
}

TEST_F(PaintBlobTreeDumps, DotAndStatisticsOfATwoLeafStroke) {
  apPaintBlobTree tree;
  std::vector<nxTaggedSphere> blobs;
  // One blob more than a leaf holds, which gives leaves of 50 and 1.
  for (int i = 0; i < 51; ++i) blobs.push_back(Blob(i, 0, 0, 1));
  tree.InsertStroke(0, blobs);
  tree.Rebuild();
  const auto& stroke = tree.Strokes().at(0);
  // An assertion that stops the test, because both children are indexed below.
  ASSERT_EQ(stroke->Children().size(), 2u);
  tree.DumpDot(nxString(base_.c_str()));
  const std::string dot = Read(base_ + ".dot");
  const std::string root = "\"" + std::string(GetDotName(tree.Root().get()).Str()) + "\"";
  const std::string mark = "\"" + std::string(GetDotName(stroke.get()).Str()) + "\"";
  const std::string first = GetDotName(stroke->Children()[0].get()).Str();
  const std::string second = GetDotName(stroke->Children()[1].get()).Str();
  EXPECT_EQ(dot,
            "digraph G {\n"
            "\t\"Info\" [shape=\"box\", label=\"Nodes: 4\"];\n"
            "\t" +
                root + " -> " + mark +
                ";\n"
                "\t" +
                mark + " -> \"" + first +
                "\";\n"
                "\t" +
                mark +
                " [shape=box];\n"
                "\t\"" +
                first + "\" [label=\"" + first +
                " Leaf\\nNum spheres = 50\"];\n"
                "\t" +
                mark + " -> \"" + second +
                "\";\n"
                "\t" +
                mark +
                " [shape=box];\n"
                "\t\"" +
                second + "\" [label=\"" + second +
                " Leaf\\nNum spheres = 1\"];\n"
                "}\n");
  // One shape line for each of the stroke's two leaves.
  EXPECT_EQ(Occurrences(dot, mark + " [shape=box];"), 2u);
  EXPECT_EQ(first.rfind("0x", 0), 0u) << "a pointer as a stream writes it";
  // The total of 3 leaves out the root that the dot file's 4 includes; the depth of 3 is root,
  // stroke and leaf.
  EXPECT_EQ(nxtest::Capture([&] { tree.PrintStats(); }).out,
            "Num strokes: 1\nNum leaves: 2\nNum blobs: 51\nTotal num nodes: 3\n"
            "Greatest depth: 3\n");
}

TEST_F(PaintBlobTreeDumps, AnUnwritablePathGivesNothing) {
  apPaintBlobTree tree;
  tree.InsertStroke(0, {Blob(0, 0, 0, 1)});
  tree.Rebuild();
  // Opening a file for writing does not create folders, so both dumps return before they write
  // anything.
  const std::string missing = dir_ + "/no/such/folder/tree";
  const auto out = nxtest::Capture([&] {
    tree.DumpSVG(nxString(missing.c_str()), true);
    tree.DumpDot(nxString(missing.c_str()));
  });
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err, "");
  EXPECT_FALSE(std::ifstream(missing + ".svg"));
}

}  // namespace

namespace {

// A box longer in x than in z, and taller in y than both: the rectangle's width is the x extent
// and its height the z extent, from the lower corner.
TEST_F(PaintBlobTreeDumps, SvgRectanglesAreTheBoxesXAndZExtents) {
  apPaintBlobTree tree;
  tree.InsertStroke(0, {Blob(1, 2, 3, 0.5), Blob(4, 9, 3.5, 0.25)});
  tree.Rebuild();
  tree.DumpSVG(nxString(base_.c_str()), false);
  const std::string svg = Read(base_ + ".svg");
  // The larger radius, 0.5, pads both blobs: x runs from 0.5 to 4.5 and z from 2.5 to 4, so the
  // width is 4 and the height 1.5. With each blob's own radius they would be 3.75 and 1.25. The
  // three matches are root, stroke and leaf.
  EXPECT_EQ(Occurrences(svg, "<rect x=\"0.5\" y=\"2.5\" width=\"4\" height=\"1.5\" "), 3u) << svg;
}

}  // namespace
