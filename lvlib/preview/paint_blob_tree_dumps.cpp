// The paint blob tree's debugging aids: the SVG picture seen from above, the dot graph and the
// statistics lines.
#include <sstream>

#include "lvlib/builtinnodes/object_generator_or_reader.h"
#include "lvlib/library/library_formatting.h"
#include "lvlib/preview/paint_blob_tree.h"
#include "nxlib/foundation/console.h"

namespace {

// Writes the tree as an SVG drawing or a dot graph, or prints its counts. The tree's dump methods
// open the file, write the frame and close it, while the nodes write their own part and recurse
// into their children in between. Both dumps take a base name and add the extension, and without a
// root they write the bare frame. Boxes are drawn as stored, so they must be up to date before a
// dump.
constexpr const char* kSvgHeader[] = {
    "<?xml version=\"1.0\" standalone=\"no\"?>\n",
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n",
    "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n",
};

// Writes the text as it is; a percent sign in it is not taken as a format.
void Put(FILE* file, const nxString& text) { std::fputs(text.Str(), file); }

nxString Attr(const char* name, const nxString& value) {
  return nxString(name) + "=\"" + value + "\"";
}

nxString Quoted(const apPaintBlobTreeNode* node) {
  return nxString("\"") + GetDotName(node) + "\"";
}

}  // namespace

// Addresses are distinct among live nodes but can change from run to run, so two dumps cannot be
// matched by name.
nxString GetDotName(const apPaintBlobTreeNode* node) {
  std::ostringstream out;
  out << static_cast<const void*>(node);
  return nxString(out.str());
}

void apPaintBlobTreeNode::DumpDot(FILE* file) const {
  for (const auto& child : children_) {
    Put(file, nxString("\t") + Quoted(this) + " -> " + Quoted(child.get()) + ";\n");
    // Written once per child, so a stroke with two leaves states its shape twice; dot accepts the
    // repetition.
    if (strokeMark_) Put(file, nxString("\t") + Quoted(this) + " [shape=box];\n");
    child->DumpDot(file);
  }
}

void apPaintBlobTreeNodeBBox::DumpDot(FILE* file) const { apPaintBlobTreeNode::DumpDot(file); }

void apPaintBlobTreeLeafBBox::DumpDot(FILE* file) const {
  // The doubled backslash puts a backslash and an n into the file, which dot shows as a line break
  // in the label.
  Put(file, nxString("\t") + Quoted(this) + " [label=\"" + GetDotName(this) +
                " Leaf\\nNum spheres = " + apIntToString(static_cast<unsigned>(items_.size())) +
                "\"];\n");
}

void apPaintBlobTreeNodeBBox::DumpRect(FILE* file) const {
  // The stroke mark is tested first and wins over the leaf colour.
  const char* colour = strokeMark_ ? "green" : (leaf_ ? "blue" : "black");
  Put(file, nxString("<rect ") + Attr("x", apDebugText(lower_.x)) + " " +
                Attr("y", apDebugText(lower_.z)) + " " +
                Attr("width", apDebugText(upper_.x - lower_.x)) + " " +
                Attr("height", apDebugText(upper_.z - lower_.z)) + " " + Attr("stroke", colour) +
                " " + Attr("stroke-width", "1") + " " + Attr("fill", "none") + " />\n");
}

void apPaintBlobTreeNodeBBox::DumpSVG(FILE* file, bool drawBlobs) const {
  // SVG paints in file order, so the children's outlines land on top of this one.
  DumpRect(file);
  for (const auto& child : children_) child->DumpSVG(file, drawBlobs);
}

void apPaintBlobTreeLeafBBox::DumpSVG(FILE* file, bool drawBlobs) const {
  DumpRect(file);
  if (!drawBlobs) return;
  for (const nxTaggedSphere& blob : items_) {
    Put(file, nxString("<circle ") + Attr("cx", apDebugText(blob.centre.x)) + " " +
                  Attr("cy", apDebugText(blob.centre.z)) + " " +
                  Attr("r", apDebugText(blob.radius)) + " " + Attr("stroke", "black") + " " +
                  Attr("stroke-width", "1") + " " + Attr("fill", "none") + " />\n");
  }
}

void apPaintBlobTree::DumpSVG(const nxString& baseName, bool drawBlobs) const {
  FILE* file = std::fopen((baseName + ".svg").Str(), "w");
  if (!file) return;
  for (const char* line : kSvgHeader) std::fputs(line, file);
  if (root_) root_->DumpSVG(file, drawBlobs);
  std::fputs("</svg>\n", file);
  std::fclose(file);
}

void apPaintBlobTree::DumpDot(const nxString& baseName) const {
  FILE* file = std::fopen((baseName + ".dot").Str(), "w");
  if (!file) return;
  std::fputs("digraph G {\n", file);
  if (root_) {
    // Adds the root to the count, unlike the total in PrintStats: a stroke with two leaves shows 4
    // here and 3 there.
    Put(file, nxString("\t\"Info\" [shape=\"box\", label=\"Nodes: ") +
                  apIntToString(static_cast<unsigned>(root_->CountDescendants() + 1)) + "\"];\n");
    root_->DumpDot(file);
  }
  std::fputs("}\n", file);
  std::fclose(file);
}

void apPaintBlobTree::PrintStats() const {
  if (!root_) {
    nxPrintMessage("No tree");
    return;
  }
  // GetGreatestDepth only raises this value, so it has to start at 0.
  int32_t depth = 0;
  root_->GetGreatestDepth(0, depth);
  const auto U = [](int32_t v) { return apIntToString(static_cast<unsigned>(v)); };
  nxPrintMessage(nxString("Num strokes: ") + U(root_->CountStrokeNodes()));
  nxPrintMessage(nxString("Num leaves: ") + U(root_->CountLeaves()));
  nxPrintMessage(nxString("Num blobs: ") + U(root_->CountBlobs()));
  nxPrintMessage(nxString("Total num nodes: ") + U(root_->CountDescendants()));
  nxPrintMessage(nxString("Greatest depth: ") + U(depth));
}
