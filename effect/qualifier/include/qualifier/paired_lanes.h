// Two vectors of a lane type worked side by side: every operation is done on both, one after the
// other, so two independent chains of dependent roundings are in flight at once and each hides
// the other's latency. Each lane still sees exactly the operations of the lane type underneath.
#pragma once

#include <cstdint>

#include "qualifier/atan2_lanes.h"
#include "qualifier/lane_inline.h"

// Presents two vectors of L as one lane type with the same operation names, so a lane template
// runs unchanged on twice the lanes. Values, masks and table positions are pairs, and the first
// half of a result comes from the first halves of its operands, the second from the second.
// AllTrue and AllFalse join the halves into one bool. L must supply each operation forwarded here.
template <typename L>
struct PairedLanes {
  using T = typename L::T;
  struct V {
    typename L::V first, second;
  };
  struct M {
    typename L::M first, second;
  };
  struct I {
    typename L::I first, second;
  };
  // Taken from L, so the whole-vector shortcuts under if constexpr (L::kVector) are compiled for
  // pairs exactly when L has them.
  static constexpr bool kVector = L::kVector;

  LANE_INLINE static V Set(T value) { return {L::Set(value), L::Set(value)}; }
  LANE_INLINE static V Add(V a, V b) {
    return {L::Add(a.first, b.first), L::Add(a.second, b.second)};
  }
  LANE_INLINE static V Sub(V a, V b) {
    return {L::Sub(a.first, b.first), L::Sub(a.second, b.second)};
  }
  LANE_INLINE static V Mul(V a, V b) {
    return {L::Mul(a.first, b.first), L::Mul(a.second, b.second)};
  }
  LANE_INLINE static V Div(V a, V b) {
    return {L::Div(a.first, b.first), L::Div(a.second, b.second)};
  }
  LANE_INLINE static V Neg(V a) { return {L::Neg(a.first), L::Neg(a.second)}; }
  LANE_INLINE static V Abs(V a) { return {L::Abs(a.first), L::Abs(a.second)}; }
  LANE_INLINE static V Sqrt(V a) { return {L::Sqrt(a.first), L::Sqrt(a.second)}; }
  LANE_INLINE static V Floor(V a) { return {L::Floor(a.first), L::Floor(a.second)}; }
  LANE_INLINE static V CopySign(V magnitude, V sign) {
    return {L::CopySign(magnitude.first, sign.first), L::CopySign(magnitude.second, sign.second)};
  }

  LANE_INLINE static M Lt(V a, V b) { return {L::Lt(a.first, b.first), L::Lt(a.second, b.second)}; }
  LANE_INLINE static M Le(V a, V b) { return {L::Le(a.first, b.first), L::Le(a.second, b.second)}; }
  LANE_INLINE static M Gt(V a, V b) { return {L::Gt(a.first, b.first), L::Gt(a.second, b.second)}; }
  LANE_INLINE static M Ge(V a, V b) { return {L::Ge(a.first, b.first), L::Ge(a.second, b.second)}; }
  LANE_INLINE static M Eq(V a, V b) { return {L::Eq(a.first, b.first), L::Eq(a.second, b.second)}; }
  // Not the same as Lt against 0: HwyLanes copies the sign onto 1 and tests that, so -0 counts as
  // set.
  LANE_INLINE static M SignBitSet(V a) { return {L::SignBitSet(a.first), L::SignBitSet(a.second)}; }
  LANE_INLINE static M MaskOf(bool b) { return {L::MaskOf(b), L::MaskOf(b)}; }
  LANE_INLINE static M And(M a, M b) {
    return {L::And(a.first, b.first), L::And(a.second, b.second)};
  }
  LANE_INLINE static M Or(M a, M b) { return {L::Or(a.first, b.first), L::Or(a.second, b.second)}; }
  LANE_INLINE static M Not(M a) { return {L::Not(a.first), L::Not(a.second)}; }
  LANE_INLINE static V Select(M m, V yes, V no) {
    return {L::Select(m.first, yes.first, no.first), L::Select(m.second, yes.second, no.second)};
  }
  // Operand order matters: HwyLanes gives b unless a < b holds, so swapping changes results for
  // NaN and for +0 against -0.
  LANE_INLINE static V Min(V a, V b) {
    return {L::Min(a.first, b.first), L::Min(a.second, b.second)};
  }
  LANE_INLINE static V Max(V a, V b) {
    return {L::Max(a.first, b.first), L::Max(a.second, b.second)};
  }
  // Over both vectors: a shortcut taken on this is taken for every lane of the pair.
  LANE_INLINE static bool AllTrue(M m) { return L::AllTrue(m.first) && L::AllTrue(m.second); }
  // Not the negation of AllTrue: with first all set and second all clear, both return false.
  LANE_INLINE static bool AllFalse(M m) { return L::AllFalse(m.first) && L::AllFalse(m.second); }
  LANE_INLINE static M IsPositiveZero(V a) {
    return {L::IsPositiveZero(a.first), L::IsPositiveZero(a.second)};
  }

  // Instantiates the template on the pair itself; calling L::Atan2 per half would issue one whole
  // chain before the other.
  LANE_INLINE static V Atan2(V y, V x) { return Atan2Lanes<PairedLanes<L>>(y, x); }
  LANE_INLINE static V AddSixthInDouble(V linear, V cubic) {
    return {L::AddSixthInDouble(linear.first, cubic.first),
            L::AddSixthInDouble(linear.second, cubic.second)};
  }
  LANE_INLINE static I IndexSet(int32_t value) { return {L::IndexSet(value), L::IndexSet(value)}; }
  LANE_INLINE static I IndexAdd(I a, I b) {
    return {L::IndexAdd(a.first, b.first), L::IndexAdd(a.second, b.second)};
  }
  // Takes 1 from the count where the mask is set: 5 becomes 4, elsewhere it stays 5.
  LANE_INLINE static I IndexSubtractIf(M m, I count) {
    return {L::IndexSubtractIf(m.first, count.first), L::IndexSubtractIf(m.second, count.second)};
  }
  // Both halves read the same table. HwyLanes on AVX2 loads 16 floats whatever the positions, so
  // all 16 must be readable; position 9 is entry 1 of the upper eight.
  LANE_INLINE static V Gather(const T* table, I index) {
    return {L::Gather(table, index.first), L::Gather(table, index.second)};
  }
  // Positions must be below 8: on AVX2 HwyLanes masks them with 7, so 9 would read entry 1.
  LANE_INLINE static V GatherFromFirst8(const T* table, I index) {
    return {L::GatherFromFirst8(table, index.first), L::GatherFromFirst8(table, index.second)};
  }
  // The bit pattern read as an integer, then converted to a number: 1.0f gives 1065353216.0f.
  LANE_INLINE static V BitsToValue(V a) {
    return {L::BitsToValue(a.first), L::BitsToValue(a.second)};
  }
  // The way back: 1065353216.0f gives 1.0f; HwyLanes drops any fraction in the conversion to
  // integer.
  LANE_INLINE static V ValueToBits(V a) {
    return {L::ValueToBits(a.first), L::ValueToBits(a.second)};
  }
};
