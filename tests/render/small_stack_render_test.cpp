// A 1080p render through hostkit and the built LumaCurve.so on a thread whose stack is only
// 256 KB, as some hosts give their render threads: with and without Soften.
#include <gtest/gtest.h>
#include <hostkit/hostkit.h>
#include <pthread.h>
#include <vxfx/vxfx_suites.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "plugin_path.h"

namespace {

using hostkit::Frame;
using hostkit::Host;

constexpr uint32_t kVUya = VX_PIXEL_FORMAT_VUYA_601_32F;
constexpr uint32_t kBgra8 = VX_PIXEL_FORMAT_BGRA_8U;
constexpr size_t kSmallStack = 256 * 1024;

struct RenderJob {
  Host* host;
  const Frame* input;
  Frame* output;
  int32_t code;
};

void* RenderOnThread(void* argument) {
  auto* job = static_cast<RenderJob*>(argument);
  job->code = job->host->Render(*job->input, *job->output).code;
  return nullptr;
}

// Renders on a fresh thread with the small stack; exits the (death-test) child with the result.
void RenderWithSmallStack(uint32_t format, double soften) {
  Host host(BuiltPluginPath());
  host.Start();
  host.SetNumber("Luma/Start Threshold", 30.0);
  host.SetNumber("Soften", soften);
  Frame input(format, 1920, 1080);
  Frame output(format, 1920, 1080);
  RenderJob job{&host, &input, &output, -1};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kSmallStack);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, &RenderOnThread, &job) != 0) std::exit(2);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  std::exit(job.code == 0 ? 0 : 1);
}

TEST(SmallStackRender, UnsoftenedFrameRendersOnA256KilobyteStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RenderWithSmallStack(kVUya, 0.0), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(RenderWithSmallStack(kBgra8, 0.0), testing::ExitedWithCode(0), "");
}

TEST(SmallStackRender, SoftenedFrameRendersOnA256KilobyteStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RenderWithSmallStack(kBgra8, 10.0), testing::ExitedWithCode(0), "");
}

}  // namespace
