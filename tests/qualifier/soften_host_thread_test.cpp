// The soften filter as a host calls it: on a render thread with a small stack, and under whatever
// floating-point mode the host left in the SSE control register.
#include <gtest/gtest.h>
#include <pthread.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "qualifier/soften_mask.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {

// A frame-sized mask with tails that decay to the subnormal range at small blur sizes.
std::vector<float> BurstMask(int32_t width, int32_t height) {
  std::vector<float> mask(static_cast<size_t>(width) * height, 0.0f);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (x % 90 < 6 && y % 50 < 6) mask[static_cast<size_t>(y) * width + x] = 1.0f;
      if (x % 90 == 40) mask[static_cast<size_t>(y) * width + x] = std::ldexp(1.3f, -127);
    }
  }
  return mask;
}

// The frame pipeline's two calls: rows into a second plane, columns back.
void SoftenLikeThePipeline(std::vector<float>& mask, int32_t width, int32_t height, double sigma) {
  std::vector<float> second(mask.size(), 0.0f);
  SoftenMask(mask.data(), width * 4, second.data(), width * 4, width, height, sigma, kSoftenRows);
  SoftenMask(second.data(), width * 4, mask.data(), width * 4, width, height, sigma,
             kSoftenColumns);
}

struct SmallStackJob {
  std::vector<float>* mask;
  int32_t width, height;
};

void* RunSmallStackJob(void* argument) {
  auto* job = static_cast<SmallStackJob*>(argument);
  SoftenLikeThePipeline(*job->mask, job->width, job->height, 14.142136);
  return nullptr;
}

// A 320 x 180 frame needs under 4 KB of work area; the filter once reserved 256 KB whatever the
// width, which overflows a host's small render-thread stack.
TEST(SoftenMaskHostThread, SoftensOnASmallStack) {
  const int32_t width = 320;
  const int32_t height = 180;
  std::vector<float> onSmallStack = BurstMask(width, height);
  std::vector<float> onMainStack = onSmallStack;
  SmallStackJob job{&onSmallStack, width, height};

  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 128 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, RunSmallStackJob, &job), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);

  SoftenLikeThePipeline(onMainStack, width, height, 14.142136);
  EXPECT_EQ(onSmallStack, onMainStack);
  EXPECT_NE(onSmallStack, BurstMask(width, height));
}

#if defined(__x86_64__) || defined(__i386__)

constexpr uint32_t kDefaultMode = 0x1F80u;
constexpr uint32_t kFlushToZero = 0x8000u;
constexpr uint32_t kDenormalsAreZero = 0x0040u;
constexpr uint32_t kRoundTowardZero = 0x6000u;

std::vector<uint32_t> Bits(const std::vector<float>& values) {
  std::vector<uint32_t> bits;
  for (const float v : values) bits.push_back(std::bit_cast<uint32_t>(v));
  return bits;
}

// Runs the blur under the given control register and returns what the register held afterwards.
uint32_t SoftenUnderMode(uint32_t mode, std::vector<float>& mask, int32_t width, int32_t height,
                         double sigma) {
  const uint32_t saved = _mm_getcsr();
  _mm_setcsr(mode);
  SoftenLikeThePipeline(mask, width, height, sigma);
  const uint32_t after = _mm_getcsr();
  _mm_setcsr(saved);
  return after;
}

TEST(SoftenMaskHostThread, HostFloatModeNeitherLeaksInNorOut) {
  const int32_t width = 200;
  const int32_t height = 120;
  for (const double sigma : {0.5, 14.142136}) {
    std::vector<float> expected = BurstMask(width, height);
    ASSERT_EQ(SoftenUnderMode(kDefaultMode, expected, width, height, sigma), kDefaultMode);
    for (const uint32_t mode :
         {kDefaultMode | kFlushToZero | kDenormalsAreZero, kDefaultMode | kFlushToZero,
          kDefaultMode | kDenormalsAreZero, kDefaultMode | kRoundTowardZero | kFlushToZero}) {
      SCOPED_TRACE(testing::Message() << "sigma " << sigma << ", mode 0x" << std::hex << mode);
      std::vector<float> mask = BurstMask(width, height);
      EXPECT_EQ(SoftenUnderMode(mode, mask, width, height, sigma), mode);
      EXPECT_EQ(Bits(mask), Bits(expected));
    }
  }
}

#endif

}  // namespace
