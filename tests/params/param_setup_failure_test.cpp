// Every way parameter set-up can stop: no suite, a failing add or kind call, no memory for a
// text, no global data. Whatever was added stays added, the count is not written and the suite
// that was acquired is released.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "entry/effect_main.h"
#include "failing_allocation.h"
#include "fake_host.h"

namespace {

// Runs the effect's entry point against a fake host, makes parameter set-up stop at a chosen place
// and checks what is left behind. Global set-up has to succeed first; its suite releases are then
// cleared and the count is set to a marker, so that later readings belong to parameter set-up. Two
// tests share the fixture's host, while the other three build a new host per case, because call
// counters and stored parameters would otherwise carry over.
constexpr int32_t kCountUnset = -5;
const std::pair<std::string, int32_t> kGroupSuite = {"PF Group Param Suite", 1};

class ParamSetupFailure : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
    host.calls.clear();
    host.acquiredSuites.clear();
    host.releasedSuites.clear();
    host.out.numParams = kCountUnset;
  }
  FakeHost host{EffectMain};
};

TEST_F(ParamSetupFailure, WithoutTheGroupSuiteDefinesNothing) {
  struct Case {
    const char* name;
    bool basicSuite;
  };
  for (const Case& c : {Case{"group suite missing", true}, Case{"no basic suite", false}}) {
    SCOPED_TRACE(c.name);
    host.missingSuites.insert("PF Group Param Suite");
    if (!c.basicSuite) host.in.basicSuite = nullptr;
    // Both cases run on one host, so the flags and the message are cleared before each run;
    // otherwise the second case could pass on the notice left by the first.
    host.out.flags = 0;
    host.out.message[0] = '\0';

    EXPECT_EQ(host.Run(VX_CMD_PARAMS_SETUP), 516);

    EXPECT_EQ(host.out.flags & VX_OUTFLAG_DISPLAY_MESSAGE, VX_OUTFLAG_DISPLAY_MESSAGE);
    EXPECT_STREQ(host.out.message, "Not able to acquire VXFX Suite.");
    EXPECT_TRUE(host.lookups.empty());
    EXPECT_EQ(host.addCalls, 0);
    EXPECT_EQ(host.out.numParams, kCountUnset);
  }
}

TEST(ParamSetupFailureAt, TheNthAddLeavesNMinusOneParameters) {
  for (int n : {1, 2, 5, 6, 7, 37, 38, 41, 46, 71, 73}) {
    SCOPED_TRACE(testing::Message() << "add " << n << " fails");
    FakeHost host(EffectMain);
    ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
    host.releasedSuites.clear();
    host.out.numParams = kCountUnset;
    host.failAddAt = n;
    host.addFailure = 1000 + n;

    EXPECT_EQ(host.Run(VX_CMD_PARAMS_SETUP), 1000 + n);

    // The failing call is counted but stores nothing: with n = 38 the host sees 38 calls and keeps
    // 37 parameters. The code 1038 differs from that of the other cases and must come back
    // unchanged.
    EXPECT_EQ(host.addCalls, n);
    EXPECT_EQ(host.params.size(), static_cast<size_t>(n - 1));
    EXPECT_EQ(host.out.numParams, kCountUnset);
    EXPECT_EQ(host.releasedSuites, std::vector{kGroupSuite});
    EXPECT_EQ(host.out.flags & VX_OUTFLAG_DISPLAY_MESSAGE, 0u);
  }
}

TEST(ParamSetupFailureAt, TheNthKindCallStopsAfterItsGroup) {
  // The group starts that carry a kind, by index, in the order they are added.
  const int groups[] = {5, 40, 42, 45, 54, 62};
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(testing::Message() << "kind call " << n << " fails");
    FakeHost host(EffectMain);
    ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
    host.releasedSuites.clear();
    host.out.numParams = kCountUnset;
    host.failGroupKindAt = n;
    host.groupKindFailure = -n;

    EXPECT_EQ(host.Run(VX_CMD_PARAMS_SETUP), -n);

    // A kind is set after its group start has been added, so the start itself stays: when the
    // third call fails, 42 parameters are present, the last being the start at index 42.
    EXPECT_EQ(host.params.size(), static_cast<size_t>(groups[n - 1]));
    EXPECT_EQ(host.groupKindCalls, n);
    EXPECT_EQ(host.out.numParams, kCountUnset);
    EXPECT_EQ(host.releasedSuites, std::vector{kGroupSuite});
  }
}

TEST(ParamSetupFailureAt, NoMemoryForATextStopsWithFourAndReleasesTheSuite) {
  struct Case {
    const char* name;
    int32_t string;  // the text whose copy fails
    size_t added;    // parameters defined before it
  };
  const Case cases[] = {
      {"blank label, before any parameter", 51, 0},
      {"name of index 39", 40, 38},
      {"choices of index 71", 54, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host(EffectMain);
    ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
    host.releasedSuites.clear();
    host.out.numParams = kCountUnset;
    // Longer than any text before it, so copying it needs a new allocation.
    host.textOverrides[c.string] = std::string(200, 'x');
    // The failure is armed while the chosen text is being looked up, so that it hits the copy of
    // that text and not an earlier allocation.
    host.onLookup = [&](int32_t index) {
      if (index == c.string) FailNextAllocation();
    };
    const int failedBefore = FailedAllocations();

    EXPECT_EQ(host.Run(VX_CMD_PARAMS_SETUP), VX_ERR_OUT_OF_MEMORY);

    // The counter runs on across the cases, hence the difference; one more failure shows that the
    // armed allocation was reached.
    EXPECT_EQ(FailedAllocations(), failedBefore + 1);
    EXPECT_EQ(host.params.size(), c.added);
    EXPECT_EQ(host.out.numParams, kCountUnset);
    EXPECT_EQ(host.releasedSuites, std::vector{kGroupSuite});
  }
}

TEST_F(ParamSetupFailure, WithoutGlobalDataReturnsFourAndCallsNothing) {
  host.in.globalData = nullptr;
  EXPECT_EQ(host.Run(VX_CMD_PARAMS_SETUP), VX_ERR_OUT_OF_MEMORY);
  // SetUp emptied the call list, so an empty list here means that not even the suite was acquired.
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(host.out.numParams, kCountUnset);
}

}  // namespace
