// Times each row conversion between the working format and the seven other formats, both ways, on
// 1920-pixel rows: the reference rows against each SIMD target, in ns per pixel and as a ratio to
// a memcpy of the same number of 16-byte pixels measured in the same run. "frame" converts the
// 1080 rows of a frame through one working row, as the frame pipeline does; "row" converts one
// row 1080 times, so that it stays in cache and the arithmetic shows.
#include <benchmark/benchmark.h>
#include <simd/simd_target.h>
#include <vxfx/vxfx_pixel_service.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frame_memory.h"
#include "reference_rows.h"
#include "service_format.h"
#include "working_rows.h"

namespace {

using vxfx_service::kServiceFormats;
using vxfx_service::kWorkingPlace;
using vxfx_service::RowRoutine;

constexpr int64_t kWidth = 1920;
constexpr int64_t kHeight = 1080;
constexpr double kPixels = double(kWidth) * double(kHeight);

// A memcpy of 1080 rows of 1920 16-byte pixels, ns per pixel, measured once per kind: from one
// frame into another, or one row copied 1080 times.
double MemcpyNsPerPixel(bool inCache) {
  static double measured[2] = {0.0, 0.0};
  double& result = measured[inCache ? 1 : 0];
  if (result > 0.0) return result;
  const size_t rowBytes = size_t(kWidth) * 16;
  const size_t bytes = rowBytes * (inCache ? 1 : size_t(kHeight));
  std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
  double best = 0.0;
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t y = 0; y < size_t(kHeight); ++y) {
      const size_t offset = inCache ? 0 : y * rowBytes;
      std::memcpy(to.data() + offset, from.data() + offset, rowBytes);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(to.data());
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (i == 0 || ns < best) best = ns;
  }
  return result = best / kPixels;
}

void ReportPerPixel(benchmark::State& state, double totalNs, bool inCache) {
  const double perPixel = totalNs / (double(state.iterations()) * kPixels);
  state.counters["ns_per_pixel"] = perPixel;
  state.counters["x_memcpy"] = perPixel / MemcpyNsPerPixel(inCache);
}

// The working format with colours across the frame and luma down it, a little beyond the usual
// ranges so that the integer formats clamp now and then; other formats get it converted.
std::vector<float> WorkingRow(int64_t row) {
  std::mt19937 random(static_cast<uint32_t>(row));
  std::uniform_real_distribution<float> chroma(-0.55f, 0.55f);
  std::vector<float> samples(size_t(kWidth) * 4);
  for (size_t x = 0; x < size_t(kWidth); ++x) {
    samples[4 * x + 0] = chroma(random);
    samples[4 * x + 1] = chroma(random);
    samples[4 * x + 2] = -0.05f + 1.1f * float(row) / float(kHeight - 1);
    samples[4 * x + 3] = 1.0f;
  }
  return samples;
}

struct Case {
  size_t other;
  bool toWorking;
  SimdTarget target;
  bool reference;
  bool inCache;
};

void BM_ConvertFrameRows(benchmark::State& state, Case c) {
  if (!c.reference && static_cast<int>(DetectSimdTarget()) < static_cast<int>(c.target)) {
    state.SkipWithError("the processor does not run this target");
    return;
  }
  const size_t from = c.toWorking ? c.other : kWorkingPlace;
  const size_t to = c.toWorking ? kWorkingPlace : c.other;
  const RowRoutine convert = c.reference ? vxfx_service::ReferenceRowRoutine(from, to)
                                         : vxfx_service::WorkingRowRoutine(c.target, from, to);
  const int64_t rowBytes =
      kWidth * vxfx_service::BytesPerPixel(kServiceFormats[c.other].sampleType);
  const int64_t frameRows = c.inCache ? 1 : kHeight;
  const FrameMemory frame = AllocateFrame(size_t(rowBytes) * size_t(frameRows));
  for (int64_t y = 0; y < frameRows; ++y) {
    const std::vector<float> working = WorkingRow(y);
    vxfx_service::ReferenceRowRoutine(kWorkingPlace, c.other)(
        reinterpret_cast<const unsigned char*>(working.data()), frame.get() + y * rowBytes, kWidth);
  }
  const std::vector<float> middle = WorkingRow(kHeight / 2);
  const FrameMemory row = AllocateFrame(middle.size() * sizeof(float));
  std::memcpy(row.get(), middle.data(), middle.size() * sizeof(float));
  unsigned char* rowData = row.get();

  double totalNs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t y = 0; y < kHeight; ++y) {
      unsigned char* frameRow = frame.get() + (y % frameRows) * rowBytes;
      if (c.toWorking) {
        convert(frameRow, rowData, kWidth);
      } else {
        convert(rowData, frameRow, kWidth);
      }
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(frame.get());
    benchmark::DoNotOptimize(rowData);
    totalNs +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  ReportPerPixel(state, totalNs, c.inCache);
}

// The host codes' four characters, in the order of kServiceFormats.
constexpr const char* kFormatNames[] = {"VUya", "BGra", "Bgra", "bgra",
                                        "Vuya", "vuya", "vUYa", "VUYA"};
static_assert(std::size(kFormatNames) == kServiceFormats.size());

bool RegisterConversions() {
  struct Way {
    const char* name;
    SimdTarget target;
    bool reference;
  };
  const Way ways[] = {{"reference", SimdTarget::kBaseline, true},
                      {"sse4", SimdTarget::kSse4, false},
                      {"avx2", SimdTarget::kAvx2, false},
                      {"avx512", SimdTarget::kAvx512, false}};
  for (const bool inCache : {false, true}) {
    for (size_t other = 1; other < kServiceFormats.size(); ++other) {
      for (const bool toWorking : {true, false}) {
        for (const Way& way : ways) {
          const std::string pair = toWorking ? std::string(kFormatNames[other]) + "_to_VUya"
                                             : std::string("VUya_to_") + kFormatNames[other];
          const std::string name =
              std::string("BM_Convert/") + (inCache ? "row/" : "frame/") + pair + "/" + way.name;
          benchmark::RegisterBenchmark(name.c_str(), BM_ConvertFrameRows,
                                       Case{other, toWorking, way.target, way.reference, inCache})
              ->Unit(benchmark::kMillisecond);
        }
      }
    }
  }
  return true;
}

[[maybe_unused]] const bool kRegistered = RegisterConversions();

}  // namespace
