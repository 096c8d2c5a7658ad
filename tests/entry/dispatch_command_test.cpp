// Commands the effect does not answer return 0 and leave the host's records as they were; answered
// commands without the host's records are refused alike.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "entry/effect_main.h"
#include "fake_host.h"

namespace {

std::vector<unsigned char> BytesOf(const void* record, size_t size) {
  const auto* first = static_cast<const unsigned char*>(record);
  return {first, first + size};
}

TEST(DispatchCommand, UnansweredCommandsReturnZeroAndTouchNothing) {
  const int32_t commands[] = {0,  2,   5,    6,         7,  8,  9,  10,  12,
                              13, 100, 4321, INT32_MAX, -1, -3, -4, -11, INT32_MIN};
  for (int32_t command : commands) {
    SCOPED_TRACE(testing::Message() << "command " << command);
    FakeHost host(EffectMain);
    // A pattern in every byte of the out record, so that any write shows.
    std::memset(&host.out, 0xA5, sizeof host.out);
    const auto in = BytesOf(&host.in, sizeof host.in);
    const auto out = BytesOf(&host.out, sizeof host.out);

    EXPECT_EQ(host.Run(command), VX_ERR_NONE);

    EXPECT_EQ(BytesOf(&host.in, sizeof host.in), in);
    EXPECT_EQ(BytesOf(&host.out, sizeof host.out), out);
    EXPECT_TRUE(host.calls.empty());
    // Not even the records are read.
    EXPECT_EQ(EffectMain(command, nullptr, nullptr, nullptr, nullptr, nullptr), VX_ERR_NONE);
  }
}

TEST(DispatchCommand, AnsweredCommandsReachTheirHandlers) {
  FakeHost host(EffectMain);
  ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
  EXPECT_EQ(host.out.version, 0x80002);
  ASSERT_EQ(host.Run(VX_CMD_PARAMS_SETUP), VX_ERR_NONE);
  EXPECT_EQ(host.params.size(), 73u);
  ASSERT_EQ(host.Run(VX_CMD_GLOBAL_TEARDOWN), VX_ERR_NONE);
  EXPECT_EQ(host.disposals.size(), 1u);
}

// Whichever record is missing, every answered command returns 4, calls nothing and writes
// nothing into the records it was given.
TEST(DispatchCommand, AnsweredCommandsWithoutTheirRecordsReturnFourAndTouchNothing) {
  enum class Missing { kIn, kOut, kUtils };
  const struct {
    const char* name;
    Missing missing;
  } cases[] = {{"no in record", Missing::kIn},
               {"no out record", Missing::kOut},
               {"no callback table", Missing::kUtils}};
  const int32_t commands[] = {VX_CMD_GLOBAL_SETUP, VX_CMD_GLOBAL_TEARDOWN, VX_CMD_PARAMS_SETUP,
                              VX_CMD_RENDER};
  for (int32_t command : commands) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "command " << command << ", " << c.name);
      FakeHost host(EffectMain);
      FakeHostScope current(host);
      ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
      host.calls.clear();
      if (c.missing == Missing::kUtils) host.in.utils = nullptr;
      std::memset(&host.out, 0xA5, sizeof host.out);
      const auto in = BytesOf(&host.in, sizeof host.in);
      const auto out = BytesOf(&host.out, sizeof host.out);

      VXInData* inRecord = c.missing == Missing::kIn ? nullptr : &host.in;
      VXOutData* outRecord = c.missing == Missing::kOut ? nullptr : &host.out;
      EXPECT_EQ(EffectMain(command, inRecord, outRecord, nullptr, nullptr, nullptr),
                VX_ERR_OUT_OF_MEMORY);

      EXPECT_EQ(BytesOf(&host.in, sizeof host.in), in);
      EXPECT_EQ(BytesOf(&host.out, sizeof host.out), out);
      EXPECT_TRUE(host.calls.empty());
      host.in.utils = &host.utils;
    }
  }
}

}  // namespace
