// Rendering through the real plug-in: frames top-down and bottom-up, the pixel-format query, the
// values reaching the plug-in, the split view's rectangle copy, and renders on several threads.
#include <gtest/gtest.h>
#include <hostkit/host.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "test_paths.h"

namespace {

using hostkit::CommandResult;
using hostkit::Frame;
using hostkit::Host;
using hostkit::Library;
using hostkit::RowOrder;

// Renders small synthetic frames through the plug-in and compares the output with the input or
// with known values. Plugin loads the library on first use and keeps it for the whole run, while
// StartedHost puts a new Host with its own values on top of it. Tests set values or faults on
// their host, call Render, then read the result code, the output frame and the host's ledger of
// calls. The last test renders from several threads at once, both through one shared host and
// through separate hosts on the same library.
std::shared_ptr<const Library> Plugin() {
  static const std::shared_ptr<const Library> library =
      Library::Load(hostkit_test::LumaCurvePath());
  return library;
}

// Start comes before the tests set values or render, so a host from here is ready for both.
std::unique_ptr<Host> StartedHost() {
  auto host = std::make_unique<Host>(Plugin());
  host->Start();
  return host;
}

// A working-format frame whose every pixel differs by row and column.
Frame WorkingFrame(int32_t width, int32_t height, RowOrder order) {
  Frame frame(VX_PIXEL_FORMAT_VUYA_601_32F, width, height, order);
  for (int32_t y = 0; y < height; ++y) {
    float* row = frame.RowAs<float>(y);
    for (int32_t x = 0; x < width; ++x) {
      // Each pixel is four floats in the order V, U, Y, A. Y climbs from 0 and stays below 1: in a
      // 7 by 5 frame the last pixel has 34/35.
      row[4 * x + 0] = 0.01f * static_cast<float>(x) - 0.1f;
      row[4 * x + 1] = 0.1f - 0.02f * static_cast<float>(y);
      row[4 * x + 2] = static_cast<float>(x + width * y) / static_cast<float>(width * height);
      row[4 * x + 3] = 0.5f + 0.05f * static_cast<float>(y);
    }
  }
  return frame;
}

// Gives the difference in units of the gap between |a| and the next larger float. At a = 1 the gap
// is 2^-23, so b = 1 + 2^-22 is 2 apart. At a = 0 the gap is the smallest denormal, so a result
// must be practically zero to pass.
float UlpsApart(float a, float b) {
  return std::fabs(a - b) / (std::nextafter(std::fabs(a), INFINITY) - std::fabs(a));
}

TEST(HostRender, DefaultValuesKeepWorkingFramesInEveryRowOrder) {
  auto host = StartedHost();
  // Mixed orders are included because y names the same picture row in both frames, whichever way
  // the rows lie in memory.
  const std::vector<std::pair<RowOrder, RowOrder>> cases = {
      {RowOrder::TopDown, RowOrder::TopDown},
      {RowOrder::BottomUp, RowOrder::BottomUp},
      {RowOrder::TopDown, RowOrder::BottomUp},
      {RowOrder::BottomUp, RowOrder::TopDown}};
  for (const auto& [inOrder, outOrder] : cases) {
    SCOPED_TRACE(std::string(inOrder == RowOrder::BottomUp ? "bottom-up" : "top-down") + " into " +
                 (outOrder == RowOrder::BottomUp ? "bottom-up" : "top-down"));
    const Frame input = WorkingFrame(7, 5, inOrder);
    Frame output(VX_PIXEL_FORMAT_VUYA_601_32F, 7, 5, outOrder);
    const CommandResult result = host->Render(input, output);
    ASSERT_EQ(result.code, 0) << result.Describe();
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 7; ++x) {
        const float* in = input.RowAs<float>(y) + 4 * x;
        const float* out = output.RowAs<float>(y) + 4 * x;
        // Eight bytes cover V and U, which have to come back bit for bit, as does A below; Y may
        // be up to two float steps off.
        ASSERT_EQ(std::memcmp(&in[0], &out[0], 8), 0) << "V, U at x " << x << " y " << y;
        ASSERT_EQ(std::memcmp(&in[3], &out[3], 4), 0) << "A at x " << x << " y " << y;
        ASSERT_LE(UlpsApart(in[2], out[2]), 2.0f) << "Y at x " << x << " y " << y;
      }
    }
  }
  // Four renders on a new host, so at least four format queries.
  EXPECT_GE(host->ledger().pixelFormatQueries, 4);
}

TEST(HostRender, EightBitBottomUpFramesRoundTripWithinOneLevel) {
  auto host = StartedHost();
  Frame input(VX_PIXEL_FORMAT_BGRA_8U, 9, 4, RowOrder::BottomUp);
  for (int32_t y = 0; y < 4; ++y) {
    // The cast wraps modulo 256: byte 35 of row 3 is 245 + 150 = 395, stored as 139.
    for (int32_t x = 0; x < 9 * 4; ++x)
      input.RowAs<uint8_t>(y)[x] = static_cast<uint8_t>(7 * x + 50 * y);
  }
  Frame output(VX_PIXEL_FORMAT_BGRA_8U, 9, 4, RowOrder::BottomUp);
  ASSERT_EQ(host->Render(input, output).code, 0);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 9 * 4; ++x) {
      // Both bytes are promoted to int before subtracting, so the difference can go negative and
      // abs works.
      ASSERT_LE(std::abs(input.RowAs<uint8_t>(y)[x] - output.RowAs<uint8_t>(y)[x]), 1)
          << "byte " << x << " of row " << y;
    }
  }
}

TEST(HostRender, ValuesAndFactorsReachThePlugin) {
  auto host = StartedHost();
  host->SetValue("Output", "Luma");
  const Frame input = WorkingFrame(4, 3, RowOrder::TopDown);
  Frame output(VX_PIXEL_FORMAT_VUYA_601_32F, 4, 3);
  hostkit::RenderOptions options;
  options.downsampleX = {1, 2};
  options.downsampleY = {1, 4};
  options.pixelAspectRatio = {-3, 2};
  const CommandResult result = host->Render(input, output, options);
  ASSERT_EQ(result.code, 0);
  // The result carries the input data handed to the plug-in, which shows that the factors arrived,
  // negative numerator included.
  EXPECT_EQ(result.in.downsampleX.den, 2u);
  EXPECT_EQ(result.in.downsampleY.den, 4u);
  EXPECT_EQ(result.in.pixelAspectRatio.num, -3);
  for (int32_t y = 0; y < 3; ++y) {
    const float* out = output.RowAs<float>(y);
    // The input has V = -0.1 in this column and A between 0.5 and 0.6, so zeros and a full alpha
    // can only come from the "Luma" output.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[3], 1.0f);
  }
}

TEST(HostRender, UnacceptedFormatLeavesTheOutputAndReleasesTheSuite) {
  auto host = StartedHost();
  // Makes the host report another format than the frames really have.
  host->faults().reportedPixelFormat = 0x30313233u;
  // Drops what Start recorded, so the counts below belong to this render alone.
  host->ResetLedger();
  const Frame input = WorkingFrame(4, 2, RowOrder::TopDown);
  Frame output(VX_PIXEL_FORMAT_VUYA_601_32F, 4, 2);
  // A known byte pattern makes any write to the output visible.
  output.Fill(std::byte{0xA5});
  const CommandResult result = host->Render(input, output);
  EXPECT_EQ(result.code, 514);
  EXPECT_FALSE(result.hasMessage);
  for (int32_t y = 0; y < 2; ++y) {
    for (size_t i = 0; i < output.rowDataBytes(); ++i) ASSERT_EQ(output.Row(y)[i], std::byte{0xA5});
  }
  const hostkit::HostLedger ledger = host->ledger();
  // at throws when the suite was never acquired, so the test cannot pass by skipping the query.
  // Equal counts show the suite is given back on the error path too.
  EXPECT_EQ(ledger.suitesAcquired.at("PF Pixel Format Suite"), 1);
  EXPECT_EQ(ledger.suitesReleased.at("PF Pixel Format Suite"), 1);
}

TEST(HostRender, SplitViewCopiesTheRestOfTheInputThroughTheHost) {
  auto host = StartedHost();
  host->SetValue("Show Split View", "on");
  host->SetValue("Layout", "Horizontal");
  host->SetValue("Split View Percent", "50");
  host->SetValue("Output", "Luma");
  const Frame input = WorkingFrame(5, 9, RowOrder::BottomUp);
  for (bool copyFails : {false, true}) {
    SCOPED_TRACE(copyFails ? "copy fails" : "copy works");
    // Set on each pass because the fault stays on the host between renders.
    host->faults().copyRectResult = copyFails ? 5 : 0;
    Frame output(VX_PIXEL_FORMAT_VUYA_601_32F, 5, 9, RowOrder::BottomUp);
    output.Fill(std::byte{0x11});
    // A failed copy does not fail the render: the code stays 0 and the rows keep their fill.
    ASSERT_EQ(host->Render(input, output).code, 0);
    const hostkit::HostLedger ledger = host->ledger();
    // Half of 9 rows is 4.5, cut to 4: rows 0 to 3 are processed and rows 4 to 8 are copied from
    // the input.
    EXPECT_EQ(ledger.lastCopySourceRect.top, 4);
    EXPECT_EQ(ledger.lastCopySourceRect.bottom, 9);
    EXPECT_EQ(ledger.lastCopySourceRect.right, 5);
    for (int32_t y = 0; y < 9; ++y) {
      const float* out = output.RowAs<float>(y);
      if (y < 4) {
        EXPECT_EQ(out[0], 0.0f) << "row " << y << " is processed";
      } else if (!copyFails) {
        EXPECT_EQ(std::memcmp(out, input.Row(y), input.rowDataBytes()), 0) << "row " << y;
      } else {
        EXPECT_EQ(output.Row(y)[0], std::byte{0x11}) << "row " << y;
      }
    }
  }
}

TEST(HostRender, RendersOnSeveralThreadsAgreeWithOneThread) {
  auto shared = StartedHost();
  shared->SetValue("Luma Curve/Point 2 Y Luma Curve", "200");
  const Frame input = WorkingFrame(64, 32, RowOrder::TopDown);
  Frame expected(VX_PIXEL_FORMAT_VUYA_601_32F, 64, 32);
  ASSERT_EQ(shared->Render(input, expected).code, 0);

  constexpr int kThreads = 4;
  std::vector<Frame> outputs;
  // All frames exist before a thread starts, so the vector does not reallocate while threads write
  // into its elements.
  for (int i = 0; i < 2 * kThreads; ++i) outputs.emplace_back(VX_PIXEL_FORMAT_VUYA_601_32F, 64, 32);
  std::vector<std::unique_ptr<Host>> own;
  for (int i = 0; i < kThreads; ++i) {
    own.push_back(StartedHost());
    own.back()->SetValue("Point 2 Y Luma Curve", "200");
  }
  // Starts at -1 so that a slot no render wrote cannot pass for success.
  std::vector<int32_t> codes(2 * kThreads, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // i is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] {
      for (int round = 0; round < 20; ++round) {
        // Thread i writes only slots 2i and 2i + 1, so thread 1 has 2 and 3 and no lock is needed.
        // Even slots come from the shared host, odd ones from the thread's own.
        codes[2 * i] = shared->Render(input, outputs[2 * i]).code;
        codes[2 * i + 1] = own[i]->Render(input, outputs[2 * i + 1]).code;
      }
    });
  }
  // Codes and frames may be read only after all threads have been joined.
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < 2 * kThreads; ++i) {
    SCOPED_TRACE(i % 2 == 0 ? "shared host" : "own host");
    EXPECT_EQ(codes[i], 0);
    for (int32_t y = 0; y < 32; ++y) {
      ASSERT_EQ(std::memcmp(outputs[i].Row(y), expected.Row(y), expected.rowDataBytes()), 0)
          << "row " << y;
    }
  }
}

}  // namespace
