// Tests of the texture coordinates taken from the displaced position.
#include "plugins/corenodes/surfaces/tex_coords_from_xyz.h"

#include <gtest/gtest.h>

#include <memory>

#include "plugins/corenodes/surfaces/probe_shader_test_util.h"

namespace {

using surfacestest::Probe;
using surfacestest::Shading;

// The same input is run with the node on and then off. The probe's offset of 2 in y reaches both P
// and Pt, as the disabled run shows (-5 + 2 = -3); enabled, the node overwrites Pt with the moved
// P, giving 1 + 2 = 3.
TEST(TexCoordsFromXYZ, SetsPtToTheDisplacedPositionWhenEnabled) {
  nxshadetest::Tree tree;
  tree.Add(new Probe(nxFCol(), nxVector(0, 2, 0)), "Input");
  auto* node = tree.Add(static_cast<TexCoordsFromXYZ*>(TexCoordsFromXYZ_create()), "Tex");
  nxshadetest::Tree::LinkInput(node, "Input");
  Shading s(nxVector(1, 1, 1));
  s.rs.Pt = nxVector(-5, -5, -5);
  node->Displace(s.si);
  EXPECT_EQ(s.rs.Pt, nxVector(1, 3, 1));
  node->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  Shading t(nxVector(1, 1, 1));
  t.rs.Pt = nxVector(-5, -5, -5);
  node->Displace(t.si);
  EXPECT_EQ(t.rs.Pt, nxVector(-5, -3, -5));
}

}  // namespace
