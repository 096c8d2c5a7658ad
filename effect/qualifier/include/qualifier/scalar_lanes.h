// One lane of the qualifier's and the curve's arithmetic: the scalar stand-in for a SIMD vector,
// so that the per-pixel kernels and the row kernels are the same templates over the lane type.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "qualifier/atan2_lanes.h"

template <typename T>
struct ScalarLanes {
  using V = T;
  using M = bool;
  // The per-pixel kernels take none of the vector shortcuts, so that the row kernels can be
  // checked against them.
  static constexpr bool kVector = false;

  static V Set(T value) { return value; }
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
  static V Div(V a, V b) { return a / b; }
  static V Neg(V a) { return -a; }
  static V Abs(V a) { return std::fabs(a); }
  static V Sqrt(V a) { return std::sqrt(a); }
  static V Floor(V a) { return std::floor(a); }
  static V CopySign(V magnitude, V sign) { return std::copysign(magnitude, sign); }

  static M Lt(V a, V b) { return a < b; }
  static M Le(V a, V b) { return a <= b; }
  static M Gt(V a, V b) { return a > b; }
  static M Ge(V a, V b) { return a >= b; }
  static M Eq(V a, V b) { return a == b; }
  static M SignBitSet(V a) { return std::signbit(a); }
  static M MaskOf(bool b) { return b; }
  static M And(M a, M b) { return a && b; }
  static M Or(M a, M b) { return a || b; }
  static M Not(M a) { return !a; }
  static V Select(M m, V yes, V no) { return m ? yes : no; }
  // The x86 rule, whatever the operands: a where the comparison holds, b otherwise (NaN, -0).
  static V Min(V a, V b) { return a < b ? a : b; }
  static V Max(V a, V b) { return a > b ? a : b; }
  static bool AllTrue(M m) { return m; }
  static bool AllFalse(M m) { return !m; }
  // Single lanes only: +0 told apart from -0 by its bits.
  static M IsPositiveZero(V a) { return std::bit_cast<uint32_t>(a) == 0u; }

  static V Atan2(V y, V x) { return Atan2Lanes<ScalarLanes<T>>(y, x); }
  // Single lanes only: linear + cubic / 6 worked in double and rounded once.
  static V AddSixthInDouble(V linear, V cubic) {
    return static_cast<V>(static_cast<double>(linear) + static_cast<double>(cubic) / 6.0);
  }
  // Table positions: a count kept as integers and table[index] of tables of at most 16 entries.
  using I = int32_t;
  static I IndexSet(int32_t value) { return value; }
  static I IndexAdd(I a, I b) { return a + b; }
  static I IndexSubtractIf(M m, I count) { return m ? count - 1 : count; }
  static V Gather(const T* table, I index) { return table[index]; }
  static V GatherFromFirst8(const T* table, I index) { return table[index]; }
  // The float's bit pattern read as a signed integer, converted to float (single lanes only).
  static V BitsToValue(V a) { return static_cast<V>(std::bit_cast<int32_t>(a)); }
  // The float whose pattern is a truncated to an integer. Callers select the result only for a
  // in 0 .. 2^31; other values, whose conversion would be undefined, give 0.
  static V ValueToBits(V a) {
    if (!(a >= V{0} && a < V{2147483648.0f})) return V{0};
    return std::bit_cast<V>(static_cast<int32_t>(a));
  }
};
