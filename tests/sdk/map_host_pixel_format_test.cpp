// MapHostPixelFormat: each accepted host code has its own service code, the working format 2309.
#include <gtest/gtest.h>

#include <set>

#include "pixel_test_support.h"

// The set collects the service codes, so two formats sharing one would leave it smaller than the
// table.
TEST(MapHostPixelFormat, GivesEachAcceptedFormatItsOwnCode) {
  std::set<uint32_t> seen;
  for (const TestFormat& format : kTestFormats) {
    SCOPED_TRACE(format.name);
    EXPECT_EQ(MapHostPixelFormat(format.hostCode), format.serviceCode);
    EXPECT_NE(format.serviceCode, VX_SERVICE_FORMAT_UNKNOWN);
    seen.insert(format.serviceCode);
  }
  EXPECT_EQ(seen.size(), kTestFormats.size());
  EXPECT_EQ(MapHostPixelFormat(0x61795556u), 2309u);
}

// The working format's own service code is among the inputs: a service code given where a host
// code belongs must not map to itself.
TEST(MapHostPixelFormat, AnswersUnknownForOtherCodes) {
  const uint32_t others[] = {0u, 0x41424752u /* "RGBA" */, 0x61797555u, VX_SERVICE_FORMAT_WORKING,
                             0xFFFFFFFFu};
  for (uint32_t code : others) {
    SCOPED_TRACE(code);
    EXPECT_EQ(MapHostPixelFormat(code), VX_SERVICE_FORMAT_UNKNOWN);
  }
}
