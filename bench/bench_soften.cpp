// The mask soften filter at 540p, 1080p and 4K: rows, columns and both, the line-by-line scalar
// reference against each SIMD target, on a mask whose zero regions drive the recursions towards the
// subnormal range and on one without such regions. Each result is given in ns per pixel and as a
// multiple of a memcpy of the mask plane (4 bytes a pixel) and of the frame (16 bytes a pixel),
// both timed in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qualifier/soften_mask.h"
#include "simd/simd_target.h"

namespace {

// Soften 10 at full resolution with square pixels.
constexpr double kSigma = 14.142136;

// Both directions as two calls, as one sweep between two planes (the frame pipeline up to the
// heap's block size), and in one plane (the pipeline above it).
enum Pass { kRows, kColumns, kBoth, kSeparable, kInPlace };
enum MaskKind { kNoSubnormals, kZeroRegions };

struct Size {
  int32_t width, height;
};

Size SizeOfLines(int64_t lines) {
  if (lines == 540) return {960, 540};
  if (lines == 2160) return {3840, 2160};
  return {1920, 1080};
}

// Noise in [0.2, 1] never lets a recursion decay; small selected blobs on an unselected frame
// leave long zero runs after every blob, where unflushed recursions went subnormal.
std::vector<float> MakeMask(Size size, MaskKind kind) {
  std::vector<float> mask(static_cast<size_t>(size.width) * size.height);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int32_t y = 0; y < size.height; ++y) {
    for (int32_t x = 0; x < size.width; ++x) {
      float& m = mask[static_cast<size_t>(y) * size.width + x];
      if (kind == kNoSubnormals) {
        m = 0.2f + 0.8f * unit(random);
      } else {
        const bool inBlob = (x % 640) < 80 && (y % 360) < 60;
        m = inBlob ? unit(random) : 0.0f;
      }
    }
  }
  return mask;
}

// The fastest of a few copies of byteCount bytes, in nanoseconds.
double MemcpyNanoseconds(size_t byteCount) {
  std::vector<char> from(byteCount, 1);
  std::vector<char> to(byteCount, 0);
  double best = 1e300;
  for (int run = 0; run < 8; ++run) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), byteCount);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

const char* TargetName(SimdTarget target) {
  switch (target) {
    case SimdTarget::kSse4:
      return "sse4";
    case SimdTarget::kAvx2:
      return "avx2";
    case SimdTarget::kAvx512:
      return "avx512";
    default:
      return "scalar";
  }
}

// Arguments: lines (540, 1080, 2160), target (0 = the scalar reference, 1 = SSE4, 2 = AVX2,
// 3 = AVX-512), pass, mask.
void BM_SoftenMask(benchmark::State& state) {
  const Size size = SizeOfLines(state.range(0));
  const SimdTarget target = static_cast<SimdTarget>(state.range(1));
  if (static_cast<int>(target) > static_cast<int>(DetectSimdTarget())) {
    state.SkipWithError("the processor lacks this target");
    return;
  }
  const Pass pass = static_cast<Pass>(state.range(2));
  const MaskKind kind = static_cast<MaskKind>(state.range(3));
  const size_t pixels = static_cast<size_t>(size.width) * size.height;
  const int32_t stride = size.width * static_cast<int32_t>(sizeof(float));

  const std::vector<float> mask = MakeMask(size, kind);
  std::vector<float> second(pixels, 0.0f);
  std::vector<float> out(pixels, 0.0f);
  std::vector<float> work(static_cast<size_t>(SoftenInPlaceWorkCells(size.width, size.height)));
  const double planeCopy = MemcpyNanoseconds(pixels * sizeof(float));
  const double frameCopy = MemcpyNanoseconds(pixels * 16);

  double total = 0.0;
  for (auto _ : state) {
    // The in-place blur starts from the mask every time; the copy is not timed.
    if (pass == kInPlace) std::copy(mask.begin(), mask.end(), out.begin());
    const auto start = std::chrono::steady_clock::now();
    if (pass == kSeparable) {
      SoftenMaskSeparableOnTarget(target, mask.data(), stride, second.data(), stride, out.data(),
                                  stride, size.width, size.height, kSigma, kSigma);
    } else if (pass == kInPlace) {
      SoftenMaskInPlaceOnTarget(target, out.data(), stride, size.width, size.height, kSigma, kSigma,
                                work.data());
    }
    if (pass == kRows || pass == kBoth) {
      SoftenMaskOnTarget(target, mask.data(), stride, second.data(), stride, size.width,
                         size.height, kSigma, kSoftenRows);
    }
    if (pass == kColumns || pass == kBoth) {
      SoftenMaskOnTarget(target, pass == kBoth ? second.data() : mask.data(), stride, out.data(),
                         stride, size.width, size.height, kSigma, kSoftenColumns);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    total += took.count();
  }
  const double perCall = total / static_cast<double>(state.iterations());
  state.counters["ns_px"] = perCall / static_cast<double>(pixels);
  state.counters["x_plane_memcpy"] = perCall / planeCopy;
  state.counters["x_frame_memcpy"] = perCall / frameCopy;
  const char* passNames[] = {" rows", " columns", " both", " separable", " in place"};
  state.SetLabel(std::string(TargetName(target)) + passNames[pass] +
                 (kind == kZeroRegions ? ", zero regions" : ", no subnormals"));
}
BENCHMARK(BM_SoftenMask)
    ->ArgsProduct({{540, 1080, 2160},
                   {0, 1, 2, 3},
                   {kRows, kColumns, kBoth, kSeparable, kInPlace},
                   {kNoSubnormals, kZeroRegions}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
