// What the benchmarks report against: a memcpy of a frame's worth of bytes (the best of several
// rounds) in ns per pixel, measured once per size in the same run, or right after each benchmark
// where the machine is shared and its memory bandwidth changes from one minute to the next.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

// The best of ten memcpys of a frame's worth of bytes, measured now.
inline double MeasureMemcpyNsPerPixel(int64_t pixels, size_t bytesPerPixel) {
  const size_t bytes = static_cast<size_t>(pixels) * bytesPerPixel;
  std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
  std::memcpy(to.data(), from.data(), bytes);
  double best = 0.0;
  for (int i = 0; i < 10; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (i == 0 || ns < best) best = ns;
  }
  return best / static_cast<double>(pixels);
}

// The same, measured once per size in a run.
inline double MemcpyNsPerPixel(int64_t pixels, size_t bytesPerPixel) {
  static std::map<std::pair<int64_t, size_t>, double> measured;
  const auto key = std::make_pair(pixels, bytesPerPixel);
  if (auto it = measured.find(key); it != measured.end()) return it->second;
  return measured[key] = MeasureMemcpyNsPerPixel(pixels, bytesPerPixel);
}
