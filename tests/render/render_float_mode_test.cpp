// Renders through hostkit and the built LumaCurve.so under the float modes a host may leave in the
// SSE control register: every format gives the bytes of the default mode, nothing traps, and the
// host finds its own register afterwards, exception flags included.
#include <gtest/gtest.h>
#include <hostkit/hostkit.h>
#include <vxfx/vxfx_suites.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin_path.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>

namespace {

using hostkit::Frame;
using hostkit::Host;

// The state in which SSE starts: all six exceptions masked, rounding to nearest, subnormals kept
// and no exception flag raised.
constexpr uint32_t kDefaultMode = 0x1F80u;
// 0x8000 turns subnormal results into zero and 0x0040 does the same to subnormal operands.
constexpr uint32_t kFlushing = kDefaultMode | 0x8000u | 0x0040u;
// Two bits, 0x2000 and 0x4000, select the rounding: both set mean toward zero, 0x4000 alone up and
// 0x2000 alone down.
constexpr uint32_t kRoundTowardZero = kDefaultMode | 0x6000u;
constexpr uint32_t kRoundUp = kDefaultMode | 0x4000u;
constexpr uint32_t kRoundDown = kDefaultMode | 0x2000u;
// Invalid operation, division by zero and overflow unmasked, as a debugging host enables them; the
// inexact flag already raised.
constexpr uint32_t kTrapping = (kDefaultMode & ~(0x0080u | 0x0200u | 0x0400u)) | 0x0020u;

constexpr int32_t kWidth = 123;
constexpr int32_t kHeight = 37;

bool IsFloatFormat(uint32_t format) { return hostkit::BytesPerPixel(format) == 16; }

// Random samples; a float frame also holds NaN, infinities, huge and subnormal samples.
Frame VariedFrame(uint32_t format) {
  Frame frame(format, kWidth, kHeight);
  uint32_t state = 12345u;
  // Unsigned arithmetic wraps by definition, and the fixed seed makes every call for a format
  // build the same frame.
  const auto next = [&state] { return state = state * 1103515245u + 12345u; };
  // -3e38 is close to the largest float, so scaling it up can overflow. The last two values are
  // subnormal, and flushing modes would treat them as zero.
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -3e38f, 1e-40f, -1e-39f};
  for (int32_t y = 0; y < kHeight; ++y) {
    if (IsFloatFormat(format)) {
      float* row = frame.RowAs<float>(y);
      for (int32_t i = 0; i < kWidth * 4; ++i) {
        // Gives 0 to 1, with the first two samples of each pixel moved to -0.5 to 0.5. About one
        // sample in 23 is then replaced by a special value.
        row[i] = static_cast<float>((next() >> 8) & 0xFFFF) / 65535.0f - (i % 4 < 2 ? 0.5f : 0.0f);
        if (next() % 23 == 0) row[i] = specials[next() % 5];
      }
    } else {
      auto* row = reinterpret_cast<uint8_t*>(frame.Row(y));
      // Takes higher bits because the lowest bits of such a generator repeat after very few steps.
      for (size_t i = 0; i < frame.rowDataBytes(); ++i) row[i] = static_cast<uint8_t>(next() >> 16);
    }
  }
  return frame;
}

std::vector<uint8_t> Bytes(const Frame& frame) {
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < frame.height(); ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(frame.Row(y));
    bytes.insert(bytes.end(), row, row + frame.rowDataBytes());
  }
  return bytes;
}

struct ModeRender {
  std::vector<uint8_t> bytes;
  uint32_t registerAfter;
};

ModeRender RenderUnder(uint32_t mode, Host& host, const Frame& input) {
  Frame output(input.pixelFormat(), kWidth, kHeight);
  const uint32_t saved = _mm_getcsr();
  _mm_setcsr(mode);
  const int32_t code = host.Render(input, output).code;
  // Read straight after the render, before other float work could raise flags. The saved mode then
  // returns before the check and the copying, so the test's own code doesn't run with traps
  // enabled.
  const uint32_t after = _mm_getcsr();
  _mm_setcsr(saved);
  EXPECT_EQ(code, VX_ERR_NONE);
  return {Bytes(output), after};
}

TEST(RenderFloatMode, HostFloatModeNeitherLeaksInNorOut) {
  // Renders both without and with the mask blur.
  for (const double soften : {0.0, 5.0}) {
    Host host(BuiltPluginPath());
    host.Start();
    host.SetNumber("Hue/Start Threshold", 40.0);
    host.SetNumber("Hue/Start Softness", 5.0);
    host.SetNumber("Hue/End Threshold", 70.0);
    host.SetNumber("Hue/End Softness", 5.0);
    host.SetNumber("Luma/Start Threshold", 20.0);
    host.SetNumber("Point 2 X Luma Curve", 100.0);
    host.SetNumber("Point 2 Y Luma Curve", 160.0);
    host.SetNumber("Point 3 X Luma Curve", 255.0);
    host.SetNumber("Point 3 Y Luma Curve", 255.0);
    host.SetNumber("Soften", soften);
    for (const uint32_t format : hostkit::kPixelFormats) {
      const Frame input = VariedFrame(format);
      const ModeRender expected = RenderUnder(kDefaultMode, host, input);
      // Equality with 0x1F80 also means that the render left no exception flag behind, since the
      // flags are the low six bits.
      EXPECT_EQ(expected.registerAfter, kDefaultMode);
      for (const uint32_t mode : {kFlushing, kRoundTowardZero, kRoundUp, kRoundDown, kTrapping}) {
        SCOPED_TRACE(testing::Message() << hostkit::PixelFormatName(format) << ", Soften " << soften
                                        << ", mode 0x" << std::hex << mode);
        const ModeRender render = RenderUnder(mode, host, input);
        // kTrapping enters with the inexact flag raised, so that flag must survive and no other
        // may join it.
        EXPECT_EQ(render.registerAfter, mode);
        // Comparing bytes lets identical NaNs match, and a plain truth check avoids printing up to
        // 123 * 37 * 16 = 72816 bytes on failure.
        EXPECT_TRUE(render.bytes == expected.bytes);
      }
    }
  }
}

}  // namespace

#endif
