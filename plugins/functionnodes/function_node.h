// What every node class of the module shares: its registered create and destroy functions, the
// reading of its inputs in the order the value rules fix, and the guarded divisions.
#pragma once

#include <cmath>
#include <initializer_list>
#include <utility>

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/shader.h"

// The create and destroy functions the class table registers. Creating only constructs: when the
// constructor throws, what it built is destroyed, the memory freed and the exception goes on to
// the class pool. Destroying a null node does nothing.
#define FUNCTIONNODES_DECLARE_FACTORY_AS(Class, Create, Destroy) \
  nxBase* Create();                                              \
  void Destroy(nxBase* node)
#define FUNCTIONNODES_DEFINE_FACTORY_AS(Class, Create, Destroy) \
  nxBase* Create() { return new Class; }                        \
  void Destroy(nxBase* node) { delete node; }
// The usual names: the class name followed by _create and _destroy.
#define FUNCTIONNODES_DECLARE_FACTORY(Class) \
  FUNCTIONNODES_DECLARE_FACTORY_AS(Class, Class##_create, Class##_destroy)
#define FUNCTIONNODES_DEFINE_FACTORY(Class) \
  FUNCTIONNODES_DEFINE_FACTORY_AS(Class, Class##_create, Class##_destroy)

// The shader an extra link holds, forwarded links followed to their end; null when the link holds
// no shader.
inline nxShader* LinkedShader(const nxShaderLink& link) {
  return dynamic_cast<nxShader*>(link.LinkedNode(true));
}

// Declares a class's own links in order between the label-group layout entries.
inline void DeclareOwnLinks(nxBase& node,
                            std::initializer_list<std::pair<nxShaderLink*, const char*>> links) {
  node.Gui(kNxGuiBeginLabelGroup);
  for (const auto& link : links) node.Param(*link.first, link.second, nxString());
  node.Gui(kNxGuiEndLabelGroup);
}

// The value of one kind asked of an input node.
template <class T>
T ValueOf(nxShader& input, nxShadingInterface& si);
template <>
inline float ValueOf<float>(nxShader& input, nxShadingInterface& si) {
  return input.FloatValue(si);
}
template <>
inline nxFCol ValueOf<nxFCol>(nxShader& input, nxShadingInterface& si) {
  return input.FColValue(si);
}
template <>
inline nxVector ValueOf<nxVector>(nxShader& input, nxShadingInterface& si) {
  return input.VectorValue(si);
}

// A node of one operand: zero without a main input, the main input's value of the node's kind T
// when disabled, else op of the main input's value of kind From (a conversion when they differ).
template <class T, class From = T, class Op>
T UnaryValue(const nxShader& node, nxShadingInterface& si, Op op) {
  nxShader* main = node.InputShader();
  if (!main) return T();
  if (!node.IsEnabled()) return ValueOf<T>(*main, si);
  return op(ValueOf<From>(*main, si));
}

// Which input a two-operand node reads first; shaders of the inputs may depend on the order.
enum class ReadFirst { kMain, kSecond };

// A node of two operands: zero without a main input; the main input's value when disabled or
// when the second link holds nothing; else op(main value, second value), read in that order.
template <class T, class Op>
T BinaryValue(const nxShader& node, const nxShaderLink& second, ReadFirst first,
              nxShadingInterface& si, Op op) {
  nxShader* main = node.InputShader();
  if (!main) return T();
  if (!node.IsEnabled()) return ValueOf<T>(*main, si);
  nxShader* other = LinkedShader(second);
  if (!other) return ValueOf<T>(*main, si);
  if (first == ReadFirst::kMain) {
    const T m = ValueOf<T>(*main, si);
    return op(m, ValueOf<T>(*other, si));
  }
  const T b = ValueOf<T>(*other, si);
  return op(ValueOf<T>(*main, si), b);
}

// Channel by channel and component by component.
template <class Op>
nxFCol PerChannel(const nxFCol& a, Op op) {
  return nxFCol(op(a.r), op(a.g), op(a.b));
}
template <class Op>
nxFCol PerChannel(const nxFCol& a, const nxFCol& b, Op op) {
  return nxFCol(op(a.r, b.r), op(a.g, b.g), op(a.b, b.b));
}
template <class Op>
nxVector PerComponent(const nxVector& a, Op op) {
  return nxVector(op(a.x), op(a.y), op(a.z));
}
template <class Op>
nxVector PerComponent(const nxVector& a, const nxVector& b, Op op) {
  return nxVector(op(a.x, b.x), op(a.y, b.y), op(a.z, b.z));
}

// The length of a vector, its squares summed as (x^2 + y^2) + z^2 in double precision.
inline double VectorLength(const nxVector& v) {
  double squared = v.x * v.x + v.y * v.y;
  squared += v.z * v.z;
  return std::sqrt(squared);
}

// Function nodes guard their divisions instead of reporting: a single-precision divisor of
// magnitude at most 1e-6 becomes +1e-6, or -1e-6 when it is negative or not a number.
inline float GuardedDivisor(float d) {
  if (std::fabs(d) > 1e-6f) return d;
  return d >= 0.0f ? 1e-6f : -1e-6f;
}

// The double reciprocal of d, +1e12 or -1e12 (by the same sign rule) for a magnitude at most
// 1e-12.
inline double GuardedReciprocal(double d) {
  if (std::fabs(d) > 1e-12) return 1.0 / d;
  return d >= 0.0 ? 1e12 : -1e12;
}

// The guarded reciprocals of a vector's components; a component equal to an earlier one reuses
// its reciprocal.
inline nxVector GuardedReciprocals(const nxVector& d) {
  const double x = GuardedReciprocal(d.x);
  const double y = d.y == d.x ? x : GuardedReciprocal(d.y);
  const double z = d.z == d.x ? x : (d.z == d.y ? y : GuardedReciprocal(d.z));
  return nxVector(x, y, z);
}

// Classes of one operand: only the value operation of their kind.
#define FUNCTIONNODES_UNARY_CLASS(Class, Base, Kind, Value) \
  class Class : public Base {                               \
   public:                                                  \
    Kind Value(nxShadingInterface& si) override;            \
  };                                                        \
  FUNCTIONNODES_DECLARE_FACTORY(Class)

// Its value, expr of m (the main input's value of the class's kind), and its factory.
#define FUNCTIONNODES_DEFINE_UNARY(Class, Kind, Value, ...) \
  FUNCTIONNODES_DEFINE_CONVERSION(Class, Kind, Value, Kind, __VA_ARGS__)
// The same with m the main input's value of kind From.
#define FUNCTIONNODES_DEFINE_CONVERSION(Class, Kind, Value, From, ...)                   \
  Kind Class::Value(nxShadingInterface& si) {                                            \
    return UnaryValue<Kind, From>(*this, si, [](const From& m) { return __VA_ARGS__; }); \
  }                                                                                      \
  FUNCTIONNODES_DEFINE_FACTORY(Class)

// Classes of two operands: the main input and one own link.
#define FUNCTIONNODES_BINARY_CLASS(Class, Base, Kind, Value, link) \
  class Class : public Base {                                      \
   public:                                                         \
    Class();                                                       \
    Kind Value(nxShadingInterface& si) override;                   \
    nxShaderLink link;                                             \
  }

// Its link, its value (expr of m and b, the link's value of the class's kind, read in the order
// First names) and its factory.
#define FUNCTIONNODES_DEFINE_BINARY(Class, Kind, Value, link, First, ...)               \
  Class::Class() { DeclareOwnLinks(*this, {{&link, #link}}); }                          \
  Kind Class::Value(nxShadingInterface& si) {                                           \
    return BinaryValue<Kind>(*this, link, ReadFirst::First, si,                         \
                             [](const Kind& m, const Kind& b) { return __VA_ARGS__; }); \
  }                                                                                     \
  FUNCTIONNODES_DEFINE_FACTORY(Class)
