// The frame pipeline's per-pixel step over a run of working-format pixels: the curve blended by
// the mask and the output mode written, for the baseline and each SIMD target. Every target
// writes the bits the scalar step gives for every pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "curve/curve_row_table.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "simd/simd_target.h"

// in and out hold count pixels (V, U, Y, A) and may be the same memory; mask holds count values.
using BlendRowFunction = void (*)(const LumaCurveFilterRenderer& renderer,
                                  const CurveRowTable& curve, const float* in, const float* mask,
                                  int32_t count, float* out);

// Copies a run of bytes from a source frame into a destination frame.
using CopyBytesFunction = void (*)(unsigned char* destination, const unsigned char* source,
                                   size_t bytes);

struct BlendRowFunctions {
  BlendRowFunction composite;  // V, U, Y', A
  BlendRowFunction luma;       // 0, 0, Y', 1
  BlendRowFunction mask;       // 0, 0, mask, 1
  // The same bits as composite and luma, faster where in holds pixels converted into a row buffer
  // that stays in the first-level cache, slower where it is the frame's own memory.
  BlendRowFunction bufferedComposite;
  BlendRowFunction bufferedLuma;
  // The same bits as composite, for runs written straight into a destination frame in the
  // working format: with AVX-512, runs that start on a 64-byte line go past the caches with
  // streaming stores, which read no line first; elsewhere it is composite. The caller fences the
  // stores before the frame is read.
  BlendRowFunction streamedComposite;
  // Whether the composite leaves all count pixels of a run as they are: every mask below the
  // threshold under which a pixel keeps its Y (a NaN mask is not below it).
  bool (*compositeUntouched)(const float* mask, int32_t count);
  // Copies such a run's bytes from a source frame into a destination frame that does not overlap
  // it. On SIMD targets the whole vectors on aligned addresses go past the caches with streaming
  // stores, which read no line first; the caller fences them before the frame is read.
  CopyBytesFunction streamedCopy;
};

BlendRowFunctions BlendRowsBaseline();
#if defined(__x86_64__)
namespace N_SSE4 {
BlendRowFunctions BlendRows();
}
namespace N_AVX2 {
BlendRowFunctions BlendRows();
}
namespace N_AVX3 {
BlendRowFunctions BlendRows();
}
#endif

// The functions of the given target; a target this build does not carry gives the baseline's.
BlendRowFunctions BlendRowsFor(SimdTarget target);
