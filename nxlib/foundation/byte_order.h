// Byte-order conversions between the host (little-endian) and fixed-order file formats.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the byte-order helpers assume a little-endian host"
#endif

namespace Orvane {

// Reverses the bytes of 16-, 32- and 64-bit values and builds the named conversions on top. Shifts
// do the work for integers, and floating-point values travel through the integer swaps as bit
// patterns. The macro at the end defines six inline functions per type, and overload resolution on
// the argument picks the matching Reverse. Nothing here keeps state.
inline uint16_t SwapInt16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

// Each mask picks one byte and its shift moves it to the mirrored place: 0x01020304 gives
// 0x04030201.
inline uint32_t SwapInt32(uint32_t v) {
  return ((v & 0x000000ffu) << 24) | ((v & 0x0000ff00u) << 8) | ((v & 0x00ff0000u) >> 8) |
         ((v & 0xff000000u) >> 24);
}

// Swaps each half and exchanges the two: in 0x0102030405060708 the low half 0x05060708 becomes
// 0x08070605 and moves to the top. The widening cast must come before the shift, since shifting a
// 32-bit value by 32 is undefined.
inline uint64_t SwapInt64(uint64_t v) {
  return (static_cast<uint64_t>(SwapInt32(static_cast<uint32_t>(v))) << 32) |
         SwapInt32(static_cast<uint32_t>(v >> 32));
}

// Floats are reversed through their bit pattern so that no value (NaN payloads included) changes.
inline float SwapFloat32(float v) {
  uint32_t bits;
  // memcpy reads the bits without breaking the aliasing rules, as a pointer cast would.
  std::memcpy(&bits, &v, sizeof bits);
  bits = SwapInt32(bits);
  std::memcpy(&v, &bits, sizeof bits);
  return v;
}

inline double SwapFloat64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits = SwapInt64(bits);
  std::memcpy(&v, &bits, sizeof bits);
  return v;
}

namespace byte_order_detail {
inline float Reverse(float v) { return SwapFloat32(v); }
inline double Reverse(double v) { return SwapFloat64(v); }
inline uint64_t Reverse(uint64_t v) { return SwapInt64(v); }
// Goes through unsigned so that the right shifts bring in zeros, not copies of the sign bit.
inline int64_t Reverse(int64_t v) {
  return static_cast<int64_t>(SwapInt64(static_cast<uint64_t>(v)));
}
inline uint32_t Reverse(uint32_t v) { return SwapInt32(v); }
inline int32_t Reverse(int32_t v) {
  return static_cast<int32_t>(SwapInt32(static_cast<uint32_t>(v)));
}
inline uint16_t Reverse(uint16_t v) { return SwapInt16(v); }
inline int16_t Reverse(int16_t v) {
  return static_cast<int16_t>(SwapInt16(static_cast<uint16_t>(v)));
}
}  // namespace byte_order_detail

// The host is little-endian: conversions to or from little-endian keep the value, those
// involving big-endian reverse its bytes.
#define OV_BYTE_ORDER_FUNCTIONS(Name, Type)                                        \
  inline Type OVSwap##Name##_n2l(Type v) { return v; }                             \
  inline Type OVSwap##Name##_l2n(Type v) { return v; }                             \
  inline Type OVSwap##Name##_b2n(Type v) { return byte_order_detail::Reverse(v); } \
  inline Type OVSwap##Name##_n2b(Type v) { return byte_order_detail::Reverse(v); } \
  inline Type OVSwap##Name##_b2l(Type v) { return byte_order_detail::Reverse(v); } \
  inline Type OVSwap##Name##_l2b(Type v) { return byte_order_detail::Reverse(v); }

// A new type needs its own Reverse overload first: a uint8_t of 5 would promote to int32_t, become
// 0x05000000 and be cut back to 0.
OV_BYTE_ORDER_FUNCTIONS(Float32, float)
OV_BYTE_ORDER_FUNCTIONS(Float64, double)
OV_BYTE_ORDER_FUNCTIONS(UInt64, uint64_t)
OV_BYTE_ORDER_FUNCTIONS(SInt64, int64_t)
OV_BYTE_ORDER_FUNCTIONS(UInt32, uint32_t)
OV_BYTE_ORDER_FUNCTIONS(SInt32, int32_t)
OV_BYTE_ORDER_FUNCTIONS(UInt16, uint16_t)
OV_BYTE_ORDER_FUNCTIONS(SInt16, int16_t)

#undef OV_BYTE_ORDER_FUNCTIONS

}  // namespace Orvane
