// The conventions every combining function node shares, walked over one table of classes: zero
// without a main input, the main input's value when disabled or when a required link is empty,
// and the order in which the inputs are read.
#include "plugins/functionnodes/function_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "plugins/corenodes/terrain/param_list_test_util.h"
#include "plugins/functionnodes/class_table.h"
#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// What the tests below expect of one class. They build a network by name, set its links through
// LinkAll and compare the answers and the network's log with this row, so a new row is covered by
// all the tests that walk the table.
struct ClassCase {
  const char* name;
  char kind;  // 'f' scalar, 'c' colour, 'v' vector: the class's own kind
  // Own links in declaration order, tagged b, c, d, ...; a leading '!' marks a link whose
  // absence passes the main input's value through.
  std::vector<const char*> links;
  // The reads of one value with every link set: tag then kind, main input tagged m.
  const char* reads;
};

// Reads come in pairs of tag and kind. For mix_scalar, "cfbfmf" means the controller (second link,
// tag c) is read first, then input_2 (b), then the main input (m), all as scalars. A pair may
// repeat: modulo_scalar reads its divisor, the main input and the divisor again. Only links belong
// in the list of links: the rotations' angle parameters are left out here and appear only in the
// parameter table further down.
const ClassCase kClasses[] = {
    // Arithmetic.
    {"add_colour", 'c', {"!input_2"}, "bcmc"},
    {"add_scalar", 'f', {"!input_2"}, "mfbf"},
    {"add_vector", 'v', {"!input_2"}, "bvmv"},
    {"add_multiplied_colour", 'c', {"!input_2"}, "mcbc"},
    {"add_multiplied_scalar", 'f', {"!input_2"}, "mfbf"},
    {"add_multiplied_vector", 'v', {"!input_2"}, "mvbv"},
    {"subtract_colour", 'c', {"!input_2"}, "bcmc"},
    {"subtract_scalar", 'f', {"!input_2"}, "mfbf"},
    {"subtract_vector", 'v', {"!input_2"}, "bvmv"},
    {"difference_colour", 'c', {"!input_2"}, "bcmc"},
    {"difference_scalar", 'f', {"!input_2"}, "mfbf"},
    {"cross_product", 'v', {"!input_2"}, "bvmv"},
    {"dot_product", 'f', {"!input_2"}, "bvmv"},
    {"multiply_colour", 'c', {"!input_2"}, "bcmc"},
    {"multiply_scalar", 'f', {"!input_2"}, "mfbf"},
    {"multiply_vector", 'v', {"!input_2"}, "bvmv"},
    {"multiply_complement_colour", 'c', {"!input_2"}, "bcmc"},
    {"multiply_complement_scalar", 'f', {"!input_2"}, "mfbf"},
    {"divide_colour", 'c', {"!input_2"}, "bcmc"},
    {"divide_scalar", 'f', {"!input_2"}, "bfmf"},
    {"divide_vector", 'v', {"!input_2"}, "bvmv"},
    {"modulo_scalar", 'f', {"!input_2"}, "bfmfbf"},
    // Mix, inverse, rotate.
    {"mix_colour", 'c', {"!input_2", "mix_controller"}, "ccbcmc"},
    {"mix_scalar", 'f', {"!input_2", "mix_controller"}, "cfbfmf"},
    {"mix_vector", 'v', {"!input_2", "mix_controller"}, "cfbvmv"},
    {"component_mix_vector", 'v', {"!input_2", "mix_controller"}, "cvbvmv"},
    {"negate_colour", 'c', {}, "mc"},
    {"negate_scalar", 'f', {}, "mf"},
    {"negate_vector", 'v', {}, "mv"},
    {"complement_colour", 'c', {}, "mc"},
    {"complement_scalar", 'f', {}, "mf"},
    {"inverse_scalar", 'f', {}, "mf"},
    {"inverse_vector", 'v', {}, "mv"},
    {"rotate_x_vector", 'v', {}, "mv"},
    {"rotate_y_vector", 'v', {}, "mv"},
    {"rotate_z_vector", 'v', {}, "mv"},
    // Clamp, round, step.
    {"abs_colour", 'c', {}, "mc"},
    {"abs_scalar", 'f', {}, "mf"},
    {"abs_vector", 'v', {}, "mv"},
    {"clamp_0_1_colour", 'c', {}, "mc"},
    {"clamp_0_colour", 'c', {}, "mc"},
    {"clamp_colour", 'c', {"min", "max"}, "mcbccc"},
    {"clamp_0_1_scalar", 'f', {}, "mf"},
    {"clamp_0_scalar", 'f', {}, "mf"},
    {"clamp_scalar", 'f', {"min", "max"}, "mfbfcf"},
    {"max_scalar", 'f', {"!input_2"}, "bfmf"},
    {"min_scalar", 'f', {"!input_2"}, "bfmf"},
    {"soft_maximum_scalar", 'f', {"!input_2", "softness"}, "cfbfmf"},
    {"soft_minimum_scalar", 'f', {"!input_2", "softness"}, "cfbfmf"},
    {"floor_scalar", 'f', {}, "mf"},
    {"ceiling_scalar", 'f', {}, "mf"},
    {"nearest_integer", 'f', {}, "mf"},
    {"step_scalar", 'f', {"!input_2"}, "mfbf"},
    {"linear_step_scalar", 'f', {"step_start", "step_end"}, "mfbfcf"},
    {"smooth_step_scalar", 'f', {"step_start", "step_end"}, "mfbfcf"},
    {"hard_step_scalar", 'f', {"step_value"}, "mfbf"},
    // Conversions read the kind they convert; the displacement forms call Displace alone.
    {"scalar_to_colour", 'c', {}, "mf"},
    {"vector_to_colour", 'c', {}, "mv"},
    {"red_to_scalar", 'f', {}, "mc"},
    {"green_to_scalar", 'f', {}, "mc"},
    {"blue_to_scalar", 'f', {}, "mc"},
    {"luminance_to_scalar", 'f', {}, "mc"},
    {"colour_to_greyscale_colour", 'c', {}, "mc"},
    {"x_to_scalar", 'f', {}, "mv"},
    {"y_to_scalar", 'f', {}, "mv"},
    {"z_to_scalar", 'f', {}, "mv"},
    {"length_to_scalar", 'f', {}, "mv"},
    {"colour_to_vector", 'v', {}, "mc"},
    {"scalar_to_vector", 'v', {}, "mf"},
    {"degrees_to_radians_scalar", 'f', {}, "mf"},
    {"radians_to_degrees_scalar", 'f', {}, "mf"},
    {"normalise_vector", 'v', {}, "mv"},
    {"displacement_shader_to_scalar", 'f', {}, ""},
    {"displacement_shader_to_vector", 'v', {}, ""},
    {"adjust_saturation_colour", 'c', {"!saturation"}, "bcmc"},
    // Noise: absent links take defaults instead of passing the main value through.
    {"perlin_3D_scalar", 'f', {"scale", "seed"}, "mvbvcf"},
    {"perlin_4D_scalar", 'f', {"time", "scale", "seed"}, "mvbfcvdf"},
    {"smooth_voronoi_3D_cell_colour", 'c', {"scale", "seed"}, "mvbvcf"},
    {"smooth_voronoi_3D_cell_scalar", 'f', {"scale", "seed"}, "mvbvcf"},
    {"voronoi_3D_cell_colour", 'c', {"scale", "seed"}, "mvbvcf"},
    {"voronoi_3D_cell_scalar", 'f', {"scale", "seed"}, "mvbvcf"},
    {"voronoi_3D_diff_scalar", 'f', {"scale", "seed"}, "mvbvcf"},
    {"voronoi_3D_A_vector", 'v', {"scale", "seed"}, "mvbvcf"},
    {"voronoi_3D_B_vector", 'v', {"scale", "seed"}, "mvbvcf"},
    // Powers and trigonometry.
    {"power_colour", 'c', {"!input_2"}, "bcmc"},
    {"power_scalar", 'f', {"!input_2"}, "bfmf"},
    {"square_colour", 'c', {}, "mc"},
    {"square_scalar", 'f', {}, "mf"},
    {"square_root_colour", 'c', {}, "mc"},
    {"square_root_scalar", 'f', {}, "mf"},
    {"exp_colour", 'c', {}, "mc"},
    {"exp_scalar", 'f', {}, "mf"},
    {"log_colour", 'c', {}, "mc"},
    {"log_scalar", 'f', {}, "mf"},
    {"bias_scalar", 'f', {"!bias"}, "mfbf"},
    {"gain_scalar", 'f', {"!gain"}, "mfbf"},
    {"arccos_scalar", 'f', {}, "mf"},
    {"arcsin_scalar", 'f', {}, "mf"},
    {"arctan_scalar", 'f', {}, "mf"},
    {"arctan2_scalar", 'f', {"!x_value"}, "mfbf"},
    {"cos_scalar", 'f', {}, "mf"},
    {"sin_scalar", 'f', {}, "mf"},
    {"tan_scalar", 'f', {}, "mf"},
    // Conditions: with the threshold off its link is never read.
    {"boolean_NOT_scalar", 'f', {}, "mf"},
    {"scalar_to_Boolean_scalar", 'f', {"threshold_value"}, "mf"},
    {"conditional_Boolean_scalar", 'f', {"!comparison_value"}, "mfbf"},
    {"conditional_scalar", 'f', {"!comparison_value", "!if_result", "else_result"}, "mfbfcf"},
};

// Drops the '!' marker, which belongs to this table and not to the parameter's name. The result
// points into the same string, so nothing is copied or freed.
const char* LinkName(const char* link) { return link[0] == '!' ? link + 1 : link; }

// The main input answers these; the links answer smaller values (the first 0.25), so the
// conditional takes its if_result and no divisor is zero.
const float kMainScalar = 0.5f;
// The channels differ and one lies above 1, so a pass-through that swapped channels or clamped to
// 1 would fail. These values are exact in binary, which lets the tests compare with EXPECT_EQ.
const nxFCol kMainColour(0.5f, 0.25f, 2.0f);
// The negative y tells a passed-through vector from one that went through an absolute value or a
// clamp at zero.
const nxVector kMainVector(0.5, -0.25, 2.0);

// One answer of a node. Only the member of the kind that was asked is filled; the other two stay
// zero.
struct Evaluated {
  float f;
  nxFCol c;
  nxVector v;
};

// Asks for a single kind, because a further question would read the inputs again and add to the
// log that the callers compare. Call it once per expected log.
Evaluated Value(Network& net, char kind) {
  Evaluated e{0, nxFCol(), nxVector()};
  if (kind == 'f') e.f = net.F();
  if (kind == 'c') e.c = net.C();
  if (kind == 'v') e.v = net.V();
  return e;
}

// Compares only the member that Value filled for this kind; a kind other than 'f' or 'c' is taken
// as a vector.
void ExpectMainValue(const Evaluated& e, char kind) {
  if (kind == 'f') {
    EXPECT_EQ(e.f, kMainScalar);
  } else if (kind == 'c') {
    EXPECT_EQ(e.c, kMainColour);
  } else {
    EXPECT_EQ(e.v, kMainVector);
  }
}

// Links every own link, tagged b, c, d, ... in order.
void LinkAll(Network& net, const ClassCase& c) {
  for (size_t i = 0; i < c.links.size(); ++i) {
    // The links answer 0.25, 0.125 and about 0.083 in turn: not zero, different from one another
    // and below the main scalar 0.5.
    const float f = 0.25f / static_cast<float>(i + 1);
    // The tag follows the position in the list. For perlin_4D_scalar, time is b, scale is c and
    // seed is d, which is how its reads "mvbfcvdf" are to be understood. Reordering a row's links
    // therefore changes its reads too.
    net.Link(LinkName(c.links[i]), static_cast<char>('b' + i), f, nxFCol(f, f, f),
             nxVector(f, f, f));
  }
}

TEST(FunctionNodeConventions, EveryClassOfTheTableIsRegistered) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    nxBase* node = fntest::CreateByName(c.name);
    // Stops at the first name that cannot be created, so a misspelt row is reported here by its
    // trace.
    ASSERT_NE(node, nullptr);
    delete node;
  }
}

// The own links are all set and only the main input is absent. UnaryValue and BinaryValue return
// T() before they look at anything else, so no link may be read either.
TEST(FunctionNodeConventions, WithoutAMainInputZeroAndNothingRead) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    Network net(c.name);
    LinkAll(net, c);
    // All three kinds are asked of every class, not just its own, because the derived ones, such
    // as a vector function's length as its scalar, must be zero as well.
    EXPECT_EQ(net.F(), 0.0f);
    EXPECT_EQ(net.C(), nxFCol());
    EXPECT_EQ(net.V(), nxVector());
    // Checked after the three questions, so it covers the reads of all of them.
    EXPECT_EQ(net.log, "");
  }
}

// The main input is asked for the class's own kind even where the enabled node reads another:
// scalar_to_colour reads "mf" when enabled but must read "mc" here. The links are set and must
// still not appear in the log.
TEST(FunctionNodeConventions, DisabledTheMainInputsValueOfTheOwnKindAlone) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    Network net(c.name);
    LinkAll(net, c);
    net.Link("input_node", 'm', kMainScalar, kMainColour, kMainVector);
    net.Enable(false);
    ExpectMainValue(Value(net, c.kind), c.kind);
    EXPECT_EQ(net.log, std::string("m") + c.kind);
  }
}

TEST(FunctionNodeConventions, AnEmptyRequiredLinkPassesTheMainValueThrough) {
  for (const ClassCase& c : kClasses) {
    for (size_t i = 0; i < c.links.size(); ++i) {
      // Links without the marker have a default or another meaning when empty, so they are not
      // tried. conditional_scalar is run twice, without comparison_value and without if_result,
      // but not without else_result.
      if (c.links[i][0] != '!') continue;
      SCOPED_TRACE(std::string(c.name) + " without " + LinkName(c.links[i]));
      // A fresh network for each link, so that just one link is empty at a time and the log starts
      // empty.
      Network net(c.name);
      LinkAll(net, c);
      net.Link("input_node", 'm', kMainScalar, kMainColour, kMainVector);
      net.Unlink(LinkName(c.links[i]));
      ExpectMainValue(Value(net, c.kind), c.kind);
      // The links that are still set must not be read: mix_scalar without input_2 leaves its
      // controller alone and logs only "mf".
      EXPECT_EQ(net.log, std::string("m") + c.kind);
    }
  }
}

// A link forwarded to another link is followed to its end: input_2 chained to the node's own
// main input reads the main input's node a second time.
TEST(FunctionNodeConventions, ExtraInputsFollowForwardedLinksToTheirEnd) {
  Network net("add_scalar");
  net.Link("input_node", 'm', 2);
  // The braces chain input_2 to the node's own parameter input_node instead of naming a node.
  // LinkedShader asks for the end of such a chain.
  net.node->SetParam("input_2", nxString("{input_node}"), nullptr);
  // 2 + 2: both operands come from the same node. Passing the main value through, as for an empty
  // link, would give 2 and a log of "mf".
  EXPECT_EQ(net.F(), 4.0f);
  EXPECT_EQ(net.log, "mfmf");
}

// Compares the whole log, so a missing, additional or reordered read fails, and so does a read of
// the wrong kind. The displacement conversions expect an empty log because they call Displace on
// the main input and ask it for no value.
TEST(FunctionNodeConventions, InputsAreReadInTheirClassOrder) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    Network net(c.name);
    LinkAll(net, c);
    net.Link("input_node", 'm', kMainScalar, kMainColour, kMainVector);
    // The answer is dropped on purpose; evaluating the node fills the log.
    Value(net, c.kind);
    EXPECT_EQ(net.log, c.reads);
  }
}

TEST(FunctionNodeConventions, OwnLinksAreDeclaredInOrderAndCloseTheLabelGroup) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    Network net(c.name);
    // A class without links has no last link for the check after the loop to start from.
    if (c.links.empty()) continue;
    // Starting at -1 lets the first link sit at any valid index. FindParam writes the index it
    // found into the second variable.
    int previous = -1, index = -1;
    for (const char* link : c.links) {
      // Must stop on failure, because the checks below use the index that this call sets.
      ASSERT_TRUE(net.node->FindParam(index, LinkName(link)));
      EXPECT_EQ(net.node->ParamType(index), kNxParamFile);
      // Increasing, not adjacent: other parameters or layout entries may stand between links or
      // before them, as condition does before comparison_value in conditional_scalar.
      EXPECT_GT(index, previous);
      previous = index;
    }
    // After the loop, previous is the last link's index, so the entry right behind it must close
    // the group that DeclareOwnLinks opened. A layout entry's type is kNxParamGuiLayout plus the
    // entry's number.
    EXPECT_EQ(net.node->ParamType(previous + 1), kNxParamGuiLayout + kNxGuiEndLabelGroup);
    // Only layout entries follow (the threshold's indentation ends after its group).
    for (int i = previous + 2; i < net.node->NumParams(); ++i)
      EXPECT_GE(net.node->ParamType(i), kNxParamGuiLayout);
  }
}

// Every registered class's own parameters and layout entries after a bare function's, row by
// row: "[N]" is layout entry N. Own parameters sit between 27 and 28; classes without own
// parameters declare no entries at all.
TEST(FunctionNodeConventions, EveryRowDeclaresItsOwnParametersAndLayoutInOrder) {
  // A class name and the space-separated parameters it adds; an empty string means that it adds
  // none.
  struct Row {
    const char* name;
    const char* params;
  };
  // Rows follow the class table's order, since row i is compared with entry i; a class added to
  // the table needs its row at the same position. null_shader therefore stands here four times,
  // once for each entry of that name. In scalar_to_Boolean_scalar, "use_threshold_value [0] [27]
  // threshold_value [28] [1]" is the switch, then an indented label group that holds the link.
  const Row kRows[] = {
      {"constant_shader", "[27] colour alpha [28]"},
      {"displacement_shader",
       "[27] function [28] [27] displacement_direction displacement_multiplier [28]"},
      {"function_to_displacement_shader",
       "[27] function [28] [27] displacement_direction displacement_multiplier [28]"},
      {"vector_displacement_shader",
       "vector_separator [30] vector_function [27] x_function_multiplier y_function_multiplier "
       "z_function_multiplier reverse_function [28] [7] offset_separator [27] x_offset y_offset "
       "z_offset reverse_offset [28] [6] [30] final_multiplier"},
      {"null_shader", ""},
      {"null_shader", ""},
      {"null_shader", ""},
      {"null_shader", ""},
      {"shadow_catcher_shader",
       "[23] direct_isotropic_lighting [24] [0] use_surface_colour [1] [23] shadow_ratio [24] [0] "
       "shadow_colour non-shadow_colour [1]"},
      {"constant_colour", "[27] colour [0] r g b [1] [28]"},
      {"constant_scalar", "[27] scalar [28]"},
      {"constant_vector", "[27] vector [28]"},
      {"PI_scalar", ""},
      {"get_altitude", ""},
      {"get_altitude_in_texture", ""},
      {"get_diffuse_colour", ""},
      {"get_emitted_colour", ""},
      {"get_specular_colour", ""},
      {"get_final_alpha", ""},
      {"get_final_colour", ""},
      {"get_final_opacity", ""},
      {"get_frame_number", ""},
      {"get_camera_position", ""},
      {"get_ray_origin", ""},
      {"get_normal", ""},
      {"get_normal_in_geometry", ""},
      {"get_normal_in_texture", ""},
      {"get_position", ""},
      {"get_position_in_geometry", ""},
      {"get_position_in_texture", ""},
      {"add_colour", "[27] input_2 [28]"},
      {"add_scalar", "[27] input_2 [28]"},
      {"add_vector", "[27] input_2 [28]"},
      {"add_multiplied_colour", "[27] input_2 [28]"},
      {"add_multiplied_scalar", "[27] input_2 [28]"},
      {"add_multiplied_vector", "[27] input_2 [28]"},
      {"subtract_colour", "[27] input_2 [28]"},
      {"subtract_scalar", "[27] input_2 [28]"},
      {"subtract_vector", "[27] input_2 [28]"},
      {"difference_colour", "[27] input_2 [28]"},
      {"difference_scalar", "[27] input_2 [28]"},
      {"mix_colour", "[27] input_2 mix_controller [28]"},
      {"mix_scalar", "[27] input_2 mix_controller [28]"},
      {"mix_vector", "[27] input_2 mix_controller [28]"},
      {"component_mix_vector", "[27] input_2 mix_controller [28]"},
      {"negate_colour", ""},
      {"negate_scalar", ""},
      {"negate_vector", ""},
      {"complement_colour", ""},
      {"complement_scalar", ""},
      {"inverse_scalar", ""},
      {"inverse_vector", ""},
      {"rotate_x_vector", "[27] angle_about_x [28]"},
      {"rotate_y_vector", "[27] angle_about_y [28]"},
      {"rotate_z_vector", "[27] angle_about_z [28]"},
      {"abs_colour", ""},
      {"abs_scalar", ""},
      {"abs_vector", ""},
      {"clamp_0_1_colour", ""},
      {"clamp_0_colour", ""},
      {"clamp_colour", "[27] min max [28]"},
      {"clamp_0_1_scalar", ""},
      {"clamp_0_scalar", ""},
      {"clamp_scalar", "[27] min max [28]"},
      {"max_scalar", "[27] input_2 [28]"},
      {"min_scalar", "[27] input_2 [28]"},
      {"soft_maximum_scalar", "[27] input_2 softness [28]"},
      {"soft_minimum_scalar", "[27] input_2 softness [28]"},
      {"cross_product", "[27] input_2 [28]"},
      {"dot_product", "[27] input_2 [28]"},
      {"multiply_colour", "[27] input_2 [28]"},
      {"multiply_scalar", "[27] input_2 [28]"},
      {"multiply_vector", "[27] input_2 [28]"},
      {"multiply_complement_colour", "[27] input_2 [28]"},
      {"multiply_complement_scalar", "[27] input_2 [28]"},
      {"divide_colour", "[27] input_2 [28]"},
      {"divide_scalar", "[27] input_2 [28]"},
      {"divide_vector", "[27] input_2 [28]"},
      {"modulo_scalar", "[27] input_2 [28]"},
      {"power_colour", "[27] input_2 [28]"},
      {"power_scalar", "[27] input_2 [28]"},
      {"square_colour", ""},
      {"square_scalar", ""},
      {"square_root_colour", ""},
      {"square_root_scalar", ""},
      {"exp_colour", ""},
      {"exp_scalar", ""},
      {"log_colour", ""},
      {"log_scalar", ""},
      {"bias_scalar", "[27] bias [28]"},
      {"gain_scalar", "[27] gain [28]"},
      {"floor_scalar", ""},
      {"ceiling_scalar", ""},
      {"nearest_integer", ""},
      {"build_colour", "[27] red_input green_input blue_input [28]"},
      {"build_HSV_colour", "[27] hue_input saturation_input value_input [28]"},
      {"scalar_to_colour", ""},
      {"vector_to_colour", ""},
      {"red_to_scalar", ""},
      {"green_to_scalar", ""},
      {"blue_to_scalar", ""},
      {"luminance_to_scalar", ""},
      {"colour_to_greyscale_colour", ""},
      {"x_to_scalar", ""},
      {"y_to_scalar", ""},
      {"z_to_scalar", ""},
      {"length_to_scalar", ""},
      {"build_vector", "[27] x_input y_input z_input [28]"},
      {"colour_to_vector", ""},
      {"scalar_to_vector", ""},
      {"degrees_to_radians_scalar", ""},
      {"radians_to_degrees_scalar", ""},
      {"normalise_vector", ""},
      {"displacement_shader_to_scalar", ""},
      {"displacement_shader_to_vector", ""},
      {"perlin_3D_scalar", "[27] scale seed [28]"},
      {"perlin_4D_scalar", "[27] time scale seed [28]"},
      {"smooth_voronoi_3D_cell_colour", "[27] scale seed [28]"},
      {"smooth_voronoi_3D_cell_scalar", "[27] scale seed [28]"},
      {"voronoi_3D_cell_colour", "[27] scale seed [28]"},
      {"voronoi_3D_cell_scalar", "[27] scale seed [28]"},
      {"voronoi_3D_diff_scalar", "[27] scale seed [28]"},
      {"voronoi_3D_A_vector", "[27] scale seed [28]"},
      {"voronoi_3D_B_vector", "[27] scale seed [28]"},
      {"arccos_scalar", ""},
      {"arcsin_scalar", ""},
      {"arctan_scalar", ""},
      {"arctan2_scalar", "[27] x_value [28]"},
      {"cos_scalar", ""},
      {"sin_scalar", ""},
      {"tan_scalar", ""},
      {"boolean_NOT_scalar", ""},
      {"scalar_to_Boolean_scalar", "use_threshold_value [0] [27] threshold_value [28] [1]"},
      {"conditional_Boolean_scalar", "[27] [17] condition comparison_value [28]"},
      {"adjust_saturation_colour", "[27] saturation [28]"},
      {"step_scalar", "[27] input_2 [28]"},
      {"linear_step_scalar", "[27] step_start step_end [28]"},
      {"smooth_step_scalar", "[27] step_start step_end [28]"},
      {"hard_step_scalar", "[27] step_value [28]"},
      {"conditional_scalar", "[27] [17] condition comparison_value if_result else_result [28]"},
  };
  // Must come before the loop and stop the test: the loop is bounded by the class table's size and
  // would read past kRows if that table were longer.
  ASSERT_EQ(std::size(kRows), kNumFunctionNodesClasses);
  // A plain function whose parameter count tells DescribeParams where to start, so the parameters
  // a bare function also has are left out of the rows.
  fntest::CountingInput bare;
  for (size_t i = 0; i < kNumFunctionNodesClasses; ++i) {
    SCOPED_TRACE(kRows[i].name);
    // A missing or misplaced row shifts the ones after it, so the test ends at the first name that
    // differs instead of reporting them all.
    ASSERT_STREQ(kFunctionNodesClasses[i].className, kRows[i].name);
    // Created through the entry's own function and not by name, because a name that occurs several
    // times could not select one entry. The same entry's destroy function takes the node back at
    // the end of the pass.
    nxBase* node = kFunctionNodesClasses[i].create();
    std::string params;
    for (const std::string& p : corenodestest::DescribeParams(*node, bare.NumParams()))
      params += (params.empty() ? "" : " ") + p;
    // EXPECT, not ASSERT, so that a mismatch still reaches the destroy call and the remaining rows
    // are checked.
    EXPECT_EQ(params, kRows[i].params);
    kFunctionNodesClasses[i].destroy(node);
  }
}

// Both guards test the magnitude with a strict "greater than" and choose the sign with "d >= 0". A
// NaN fails both comparisons and so ends at the negative limit.
TEST(FunctionNodeGuards, DivisorsAndReciprocalsKeepTheirSignAndNotANumberIsNegative) {
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  struct FloatCase {
    float d, want;
  };
  // 1e-6f lies exactly on the limit and is replaced by the same value, while 1.1e-6f passes
  // unchanged. Negative zero compares equal to zero, so it takes the positive limit.
  const FloatCase kDivisors[] = {
      {2.0f, 2.0f},   {1.1e-6f, 1.1e-6f}, {1e-6f, 1e-6f},   {0.0f, 1e-6f},  {-0.0f, 1e-6f},
      {5e-7f, 1e-6f}, {-5e-7f, -1e-6f},   {-1e-6f, -1e-6f}, {nanf, -1e-6f}, {-1.1e-6f, -1.1e-6f}};
  for (const FloatCase& c : kDivisors) {
    SCOPED_TRACE(c.d);
    EXPECT_EQ(GuardedDivisor(c.d), c.want);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct DoubleCase {
    double d, want;
  };
  // At or below the limit the answer is the constant and not the quotient: -1e-13 gives -1e12,
  // where dividing would give -1e13. 2e-12 is above the limit and is really divided, giving 5e11.
  // Negative zero gives +1e12, where a plain division would give minus infinity.
  const DoubleCase kReciprocals[] = {{2.0, 0.5},      {0.0, 1e12},  {-0.0, 1e12}, {1e-12, 1e12},
                                     {-1e-13, -1e12}, {nan, -1e12}, {2e-12, 5e11}};
  for (const DoubleCase& c : kReciprocals) {
    SCOPED_TRACE(c.d);
    EXPECT_EQ(GuardedReciprocal(c.d), c.want);
  }
  // y equals x and takes over its reciprocal 0.25; z matches neither and, being zero, gets the
  // guard's 1e12.
  EXPECT_EQ(GuardedReciprocals(nxVector(4, 4, 0)), nxVector(0.25, 0.25, 1e12));
}

}  // namespace
