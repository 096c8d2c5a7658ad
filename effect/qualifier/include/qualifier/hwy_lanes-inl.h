// The SIMD lane type of the qualifier's and the curve's arithmetic, for one Highway target: the
// same operations as ScalarLanes, each one instruction per vector. Included once per target
// (Highway's foreach_target re-inclusion); no fused multiply-add, so every lane rounds as the
// scalar code does. Functions that run lane templates on these vectors are LANE_KERNEL: the
// templates are compiled without the target's options, so the whole call tree must be inlined
// into the target's function.
#if defined(QUALIFIER_HWY_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUALIFIER_HWY_LANES_INL_H_
#undef QUALIFIER_HWY_LANES_INL_H_
#else
#define QUALIFIER_HWY_LANES_INL_H_
#endif

#include <hwy/highway.h>

#undef QUALIFIER_HWY_LANES

#include "qualifier/atan2_lanes.h"
#include "qualifier/lane_inline.h"
#include "qualifier/sixth_in_double.h"

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The x86 targets the dispatch picks have lanes here; the baseline works with ScalarLanes. Each
// of their operations rounds as the scalar one does.
#if HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3
#define QUALIFIER_HWY_LANES 1
#undef LANE_KERNEL
#define LANE_KERNEL __attribute__((flatten))

template <class D>
hn::VFromD<D> AddSixthInDoubleLanes(D d, hn::VFromD<D> linear, hn::VFromD<D> cubic);

template <class D>
struct HwyLanes {
  using T = hn::TFromD<D>;
  using V = hn::VFromD<D>;
  using M = decltype(hn::Eq(hn::Zero(D()), hn::Zero(D())));
  using DI = hn::RebindToSigned<D>;
  static constexpr bool kVector = true;
  // Sixteen float lanes in one AVX-512 register, where some operations take the instruction
  // Highway 1.0 does not give.
  static constexpr bool kFullZmm =
      HWY_TARGET == HWY_AVX3 && sizeof(T) == 4 && hn::MaxLanes(D()) == 16;

  static V Set(T value) { return hn::Set(D(), value); }
  static V Add(V a, V b) { return hn::Add(a, b); }
  static V Sub(V a, V b) { return hn::Sub(a, b); }
  static V Mul(V a, V b) { return hn::Mul(a, b); }
  static V Div(V a, V b) { return hn::Div(a, b); }
  static V Neg(V a) { return hn::Neg(a); }
  static V Abs(V a) { return hn::Abs(a); }
  static V Sqrt(V a) { return hn::Sqrt(a); }
  static V Floor(V a) { return hn::Floor(a); }
  static V CopySign(V magnitude, V sign) { return hn::CopySign(magnitude, sign); }

  static M Lt(V a, V b) { return hn::Lt(a, b); }
  static M Le(V a, V b) { return hn::Le(a, b); }
  static M Gt(V a, V b) { return hn::Gt(a, b); }
  static M Ge(V a, V b) { return hn::Ge(a, b); }
  static M Eq(V a, V b) { return hn::Eq(a, b); }
  static M SignBitSet(V a) { return hn::Lt(hn::CopySign(Set(T{1}), a), Set(T{0})); }
  static M MaskOf(bool b) { return hn::MaskFromVec(hn::BitCast(D(), hn::Set(DI(), b ? -1 : 0))); }
  static M And(M a, M b) { return hn::And(a, b); }
  static M Or(M a, M b) { return hn::Or(a, b); }
  static M Not(M a) { return hn::Not(a); }
  static V Select(M m, V yes, V no) { return hn::IfThenElse(m, yes, no); }
  // minps/maxps: a where a < b (a > b) holds, b otherwise, as ScalarLanes.
  static V Min(V a, V b) { return hn::Min(a, b); }
  static V Max(V a, V b) { return hn::Max(a, b); }
  static bool AllTrue(M m) { return hn::AllTrue(D(), m); }
  static bool AllFalse(M m) { return hn::AllFalse(D(), m); }
  static M IsPositiveZero(V a) {
    return hn::RebindMask(D(), hn::Eq(hn::BitCast(DI(), a), hn::Zero(DI())));
  }

  static V Atan2(V y, V x) { return Atan2Lanes<HwyLanes<D>>(y, x); }
  static V AddSixthInDouble(V linear, V cubic) { return AddSixthInDoubleLanes(D(), linear, cubic); }
  // Table positions as integer lanes; a true mask lane is all ones, -1 as an integer.
  using I = hn::VFromD<DI>;
  static I IndexSet(int32_t value) { return hn::Set(DI(), value); }
  static I IndexAdd(I a, I b) { return hn::Add(a, b); }
  static I IndexSubtractIf(M m, I count) {
#if HWY_TARGET == HWY_AVX3
    if constexpr (kFullZmm) {
      // One masked subtraction instead of a mask turned into a vector and added.
      return I{_mm512_mask_sub_epi32(count.raw, m.raw, count.raw, _mm512_set1_epi32(1))};
    }
#endif
    return hn::Add(count, hn::BitCast(DI(), hn::VecFromMask(D(), m)));
  }
  // A table of at most 16 entries: on AVX2 two in-register permutes, on AVX-512 one, elsewhere a
  // gather.
  static V Gather(const T* table, I i) {
    if constexpr (HWY_TARGET == HWY_AVX2 && sizeof(T) == 4) {
      const D d;
      const auto within = hn::IndicesFromVec(d, hn::And(i, hn::Set(DI(), 7)));
      const auto low = hn::TableLookupLanes(hn::LoadU(d, table), within);
      const auto high = hn::TableLookupLanes(hn::LoadU(d, table + 8), within);
      return hn::IfThenElse(hn::RebindMask(d, hn::Lt(i, hn::Set(DI(), 8))), low, high);
    } else if constexpr (HWY_TARGET == HWY_AVX3 && sizeof(T) == 4) {
#if HWY_TARGET == HWY_AVX3
      if constexpr (kFullZmm) {
        // The permute reads only the low four bits of a position, and positions are below 16.
        return V{_mm512_permutexvar_ps(i.raw, hn::LoadU(D(), table).raw)};
      }
#endif
      const D d;
      return hn::TableLookupLanes(hn::LoadU(d, table),
                                  hn::IndicesFromVec(d, hn::And(i, hn::Set(DI(), 15))));
    } else {
      return hn::GatherIndex(D(), table, i);
    }
  }
  // The same for positions below 8: one permute on AVX2 as well.
  static V GatherFromFirst8(const T* table, I i) {
    if constexpr (HWY_TARGET == HWY_AVX2 && sizeof(T) == 4) {
      const D d;
      // The positions are below 8 already; the mask lets the compiler see it, so that no
      // range check of debug builds remains.
      const auto within = hn::IndicesFromVec(d, hn::And(i, hn::Set(DI(), 7)));
      return hn::TableLookupLanes(hn::LoadU(d, table), within);
    } else if constexpr (HWY_TARGET == HWY_AVX3 && sizeof(T) == 4) {
      return Gather(table, i);
    } else {
      return hn::GatherIndex(D(), table, i);
    }
  }
  static V BitsToValue(V a) { return hn::ConvertTo(D(), hn::BitCast(DI(), a)); }
  static V ValueToBits(V a) { return hn::BitCast(D(), hn::ConvertTo(DI(), a)); }
};

// linear + cubic / 6 of float lanes, each half widened to double lanes and rounded back. The
// division is SixthOfFloat's two products and sum: the same bits in less than half the latency,
// on the chain of dependent roundings that the curve's vectors wait on.
template <class D>
hn::VFromD<D> AddSixthInDoubleLanes(D d, hn::VFromD<D> linear, hn::VFromD<D> cubic) {
  const hn::Half<D> dh;
  const hn::Repartition<double, D> dd;
  using LD = HwyLanes<decltype(dd)>;
  const auto lower = hn::Add(hn::PromoteTo(dd, hn::LowerHalf(dh, linear)),
                             SixthOfFloatLanes<LD>(hn::PromoteTo(dd, hn::LowerHalf(dh, cubic))));
  const auto upper = hn::Add(hn::PromoteTo(dd, hn::UpperHalf(dh, linear)),
                             SixthOfFloatLanes<LD>(hn::PromoteTo(dd, hn::UpperHalf(dh, cubic))));
  return hn::Combine(d, hn::DemoteTo(dh, upper), hn::DemoteTo(dh, lower));
}

#else
#define QUALIFIER_HWY_LANES 0
#endif

}  // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
