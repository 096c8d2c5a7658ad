// Acquiring and releasing suites: the suite in hand, the result codes and the user message.
#include "host_services/host_suite.h"

#include <gtest/gtest.h>

#include <string>

#include "entry/effect_main.h"
#include "fake_host.h"

namespace {

struct SuiteCase {
  const char* name;
  bool basicSuite;
  bool suiteMissing;
  const char* message;  // handed to the call; null for the default text
  VXErr acquireCode;
  VXErr releaseCode;
  const char* acquireText;  // left in the message buffer; null for none
  const char* releaseText;
};

TEST(HostSuite, CodesAndMessages) {
  const SuiteCase cases[] = {
      {"suite in hand", true, false, nullptr, 0, 0, nullptr, nullptr},
      {"suite missing", true, true, nullptr, 516, 0, "Not able to acquire VXFX Suite.", nullptr},
      {"no basic suite", false, false, nullptr, 516, 516, "Not able to acquire VXFX Suite.",
       "Not able to release VXFX Suite."},
      {"own message", false, false, "Pixel formats unknown.", 516, 516, "Pixel formats unknown.",
       "Pixel formats unknown."},
      {"own message with a percent sign", true, true, "100% %s %n", 516, 0, "100% %s %n", nullptr},
  };
  for (const SuiteCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host(EffectMain);
    FakeHostScope current(host);
    if (!c.basicSuite) host.in.basicSuite = nullptr;
    if (c.suiteMissing) host.missingSuites.insert(VX_PIXEL_FORMAT_SUITE_NAME);
    const void* suite = &host;  // a stale value must not pass for a suite

    host.out = {};
    EXPECT_EQ(
        AcquireHostSuite(&host.in, &host.out, VX_PIXEL_FORMAT_SUITE_NAME, 1, c.message, &suite),
        c.acquireCode);
    if (c.acquireCode == VX_ERR_NONE) {
      EXPECT_EQ(suite, &host.pixelFormatSuite);
    } else {
      EXPECT_EQ(suite, nullptr);
    }
    EXPECT_EQ(host.out.flags, c.acquireText != nullptr ? VX_OUTFLAG_DISPLAY_MESSAGE : 0u);
    EXPECT_EQ(std::string(host.out.message), c.acquireText != nullptr ? c.acquireText : "");

    host.out = {};
    EXPECT_EQ(ReleaseHostSuite(&host.in, &host.out, VX_PIXEL_FORMAT_SUITE_NAME, 1, c.message),
              c.releaseCode);
    EXPECT_EQ(host.out.flags, c.releaseText != nullptr ? VX_OUTFLAG_DISPLAY_MESSAGE : 0u);
    EXPECT_EQ(std::string(host.out.message), c.releaseText != nullptr ? c.releaseText : "");
  }
}

}  // namespace
