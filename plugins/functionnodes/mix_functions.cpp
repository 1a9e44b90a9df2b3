// The mix functions' values: the weight first, then input_2, then the main input.
#include "plugins/functionnodes/mix_functions.h"

namespace {

// W is the weight's kind, read from the controller with the value operation of that kind.
template <class T, class W, class Mix>
T MixValue(const nxShader& node, const nxShaderLink& second, const nxShaderLink& controller,
           const W& defaultWeight, nxShadingInterface& si, Mix mix) {
  // Tested before IsEnabled, so a node without a main input answers T() whether or not it is
  // enabled.
  nxShader* main = node.InputShader();
  if (!main) return T();
  if (!node.IsEnabled()) return ValueOf<T>(*main, si);
  nxShader* other = LinkedShader(second);
  // Returning before the controller is looked up means an unused weight is not evaluated.
  if (!other) return ValueOf<T>(*main, si);
  nxShader* weights = LinkedShader(controller);
  // The three reads are separate statements to fix their order. Written as arguments of mix they
  // could run in any order, which inputs with side effects would show.
  const W w = weights ? ValueOf<W>(*weights, si) : defaultWeight;
  const T b = ValueOf<T>(*other, si);
  const T m = ValueOf<T>(*main, si);
  return mix(m, b, w);
}

void DeclareMixLinks(nxBase& node, nxShaderLink& second, nxShaderLink& controller) {
  DeclareOwnLinks(node, {{&second, "input_2"}, {&controller, "mix_controller"}});
}

}  // namespace

MixScalar::MixScalar() { DeclareMixLinks(*this, input_2, mix_controller); }
float MixScalar::FloatValue(nxShadingInterface& si) {
  // With m = 2, b = 4 and w = 0.25 this is 2 * 0.75 + 4 * 0.25 = 2.5; w = 2 extrapolates to -2 + 8
  // = 6.
  return MixValue<float, float>(*this, input_2, mix_controller, 0.5f, si,
                                [](float m, float b, float w) { return m * (1.0f - w) + b * w; });
}

MixColour::MixColour() { DeclareMixLinks(*this, input_2, mix_controller); }
nxFCol MixColour::FColValue(nxShadingInterface& si) {
  // Keep this form: at 0.3, 0.9 and weight 0.7 it gives 0.719999969, while the scalar mix's form
  // gives 0.720000029.
  return MixValue<nxFCol, nxFCol>(
      *this, input_2, mix_controller, nxFCol(0.5f, 0.5f, 0.5f), si,
      [](const nxFCol& m, const nxFCol& b, const nxFCol& w) { return m + (b - m) * w; });
}

MixVector::MixVector() { DeclareMixLinks(*this, input_2, mix_controller); }
nxVector MixVector::VectorValue(nxShadingInterface& si) {
  // W is float although T is a vector, so the controller is read for one scalar and its vector
  // value is ignored.
  return MixValue<nxVector, float>(*this, input_2, mix_controller, 0.5f, si,
                                   [](const nxVector& m, const nxVector& b, float weight) {
                                     // Widened to double, so both factors below are double: 8 and
                                     // 4 at 0.25 give 8 * 0.75 + 4 * 0.25 = 7.
                                     const double w = weight;
                                     return m * (1.0 - w) + b * w;
                                   });
}

ComponentMixVector::ComponentMixVector() { DeclareMixLinks(*this, input_2, mix_controller); }
nxVector ComponentMixVector::VectorValue(nxShadingInterface& si) {
  return MixValue<nxVector, nxVector>(*this, input_2, mix_controller, nxVector(0.5, 0.5, 0.5), si,
                                      [](const nxVector& m, const nxVector& b, const nxVector& w) {
                                        // Each component uses its own weight: 8 and 4 under
                                        // weights (0, 1, 0.25) give (8, 4, 7).
                                        return nxVector(m.x * (1.0 - w.x) + b.x * w.x,
                                                        m.y * (1.0 - w.y) + b.y * w.y,
                                                        m.z * (1.0 - w.z) + b.z * w.z);
                                      });
}

FUNCTIONNODES_DEFINE_FACTORY(MixScalar)
FUNCTIONNODES_DEFINE_FACTORY(MixColour)
FUNCTIONNODES_DEFINE_FACTORY(MixVector)
FUNCTIONNODES_DEFINE_FACTORY(ComponentMixVector)
