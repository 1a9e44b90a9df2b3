// Tests of the shader lookup and sampling shared by heightfield generate and from shader: a
// shader that reads the operator sampling it is refused, however the link that closes the loop
// was made; the planet is looked up once a run.
#include "plugins/corenodes/heightfields/shader_sampling.h"

#include <gtest/gtest.h>

#include <string>

#include "lvlib/app/planet_lookup.h"
#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

class ShaderSampling : public hftest::Chain {};

// Both operators that sample a shader, as the tests make them.
struct OperatorCase {
  const char* operatorClass;
  const char* name;
};
const OperatorCase kOperators[] = {{"hftest_generate", "Generate"},
                                   {"hftest_from_shader", "From Shader"}};

TEST_F(ShaderSampling, AShaderReadingTheOperatorIsNeverSampled) {
  for (const OperatorCase& c : kOperators) {
    SCOPED_TRACE(c.name);
    auto* op = Make<nxHeightfield>(c.operatorClass, c.name);
    ASSERT_NE(op, nullptr);
    hftest::Source* src = MakeSource(("Grid of " + std::string(c.name)).c_str());
    src->Fill(3, 3, [](int, int) { return 1.0; });
    Set(op, "size_in_pixels", nx2Vector(3, 3));
    Link(op, src->Name().Str());
    // Named before the shader exists, as a project read in this order names it: the link
    // escapes the refusal a link to an existing node meets.
    const std::string loop = std::string("Loop of ") + c.name;
    Link(op, loop.c_str(), "shader");
    auto* reader = Make<hftest::HeightfieldReader>("hftest_reader", loop.c_str());
    ASSERT_NE(reader, nullptr);
    Link(reader, c.name, "heightfield");
    ASSERT_TRUE(op->IsLinkedTo(reader));
    Set(op, "auto_generate", static_cast<unsigned char>(1));

    const std::string refusal = std::string("ERROR: ") + c.name + " cannot sample " + loop +
                                " because this would cause a circular path in the node network.\n";
    nxtest::Output out;
    EXPECT_EQ(Operate(op, &out), 0);
    EXPECT_EQ(out.err, refusal);
    EXPECT_EQ(reader->calls, 0);
    // Evaluated again in the same loop, it says so once.
    op->HfInvalidate();
    EXPECT_EQ(Operate(op, &out), 0);
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(reader->calls, 0);
  }
}

TEST_F(ShaderSampling, AShaderThatDoesNotReadTheOperatorIsFound) {
  auto* op = Make<nxHeightfield>("hftest_generate", "Generate");
  auto* reader = Make<hftest::HeightfieldReader>("hftest_reader", "Reader");
  MakeSource("Elsewhere");
  Link(reader, "Elsewhere", "heightfield");
  HfLoopRefusal refusal;
  EXPECT_EQ(HfFindShader(*op, "Reader", refusal), reader);
  EXPECT_FALSE(refusal.refused);
  EXPECT_EQ(HfFindShader(*op, "", refusal), nullptr);
  EXPECT_FALSE(refusal.refused);
}

// A displacement that makes itself a planet at its first sample and counts the samples at which
// a lookup found it.
class PlanetProbe : public hftest::Shader {
 public:
  bool Displace(nxShadingInterface& si) override {
    if (calls == 0) DeclareTrue("is_planet");
    if (apFindPlanetNode(this) == this) ++found;
    return Shader::Displace(si);
  }
  int found = 0;
};

TEST_F(ShaderSampling, ThePlanetIsLookedUpOnceForTheWholeGrid) {
  static const bool registered = [] {
    nxClasses.AddClass("hftest/", "hftest_planet_probe", CreateNode<PlanetProbe>, DestroyNode,
                       "hftest_planet_probe");
    return true;
  }();
  (void)registered;
  for (const OperatorCase& c : kOperators) {
    SCOPED_TRACE(c.name);
    auto* op = Make<nxHeightfield>(c.operatorClass, c.name);
    hftest::Source* src = MakeSource(("Grid of " + std::string(c.name)).c_str());
    src->Fill(3, 3, [](int, int) { return 1.0; });
    Set(op, "size_in_pixels", nx2Vector(3, 3));
    Link(op, src->Name().Str());
    const std::string probeName = std::string("Probe of ") + c.name;
    auto* probe = Make<PlanetProbe>("hftest_planet_probe", probeName.c_str());
    Link(op, probeName.c_str(), "shader");
    Set(op, "auto_generate", static_cast<unsigned char>(1));
    EXPECT_EQ(Operate(op), 1);
    EXPECT_EQ(probe->calls, 9);
    EXPECT_EQ(probe->found, 0);
  }
}

}  // namespace
