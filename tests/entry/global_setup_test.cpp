// Global set-up and tear-down through the entry point: what the host is given, every way set-up
// can fail, and what tear-down gives back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "entry/effect_main.h"
#include "fake_host.h"

namespace {

// Runs global set-up and tear-down against a fake host that logs each callback as text, so the
// tests can compare the exact sequence of calls as well as the records. A successful set-up
// registers the string table, stores it in a newly allocated handle, then declares version, flags
// and pixel formats. Tear-down depends on that handle: it finds the table in the block, releases
// it and disposes the block. The fake's switches make single steps fail, which separates failures
// that abort set-up from those that merely leave a message.
const std::vector<std::string> kFormatCalls = {
    "clearSupportedPixelFormats",       "addSupportedPixelFormat:61724742",
    "addSupportedPixelFormat:61795556", "addSupportedPixelFormat:61595576",
    "addSupportedPixelFormat:61726742", "addSupportedPixelFormat:61797556",
    "addSupportedPixelFormat:61726762", "addSupportedPixelFormat:61797576",
    "addSupportedPixelFormat:41595556",
};

// Takes head by value so that the expected lists can be built in nested calls without altering
// kFormatCalls.
std::vector<std::string> Concat(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A handle points to the pointer to its block, so one dereference reaches the block. Its first
// word is the string table that set-up stored, copied out bytewise.
void* BlockWord(VXHandle handle) {
  void* word = nullptr;
  std::memcpy(&word, *handle, sizeof word);
  return word;
}

TEST(GlobalSetup, RegistersTableKeepsItsHandleAndDeclaresIdentityAndFormats) {
  FakeHost host(EffectMain);
  // Set-up has to OR its bits in: 0x1 with 0x8040 gives 0x8041, and 0x2 with 0x100 gives 0x102.
  // Plain assignment would lose the host's bits.
  host.out.flags = 0x1;  // bits already set stay set
  host.out.flags2 = 0x2;

  ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);

  EXPECT_EQ(host.calls,
            Concat({"registerStrings:4321", "newHandle:8", "acquireSuite:PF Pixel Format Suite:1"},
                   Concat(kFormatCalls, {"releaseSuite:PF Pixel Format Suite:1"})));
  EXPECT_EQ(host.declaredFormats,
            (std::vector<uint32_t>{0x61724742, 0x61795556, 0x61595576, 0x61726742, 0x61797556,
                                   0x61726762, 0x61797576, 0x41595556}));
  ASSERT_NE(host.registeredTable, nullptr);
  EXPECT_STREQ(host.registeredTable->tableName, "FX");
  ASSERT_NE(host.out.globalData, nullptr);
  EXPECT_EQ(host.in.globalData, host.out.globalData);
  // Registration replaces the table variable with the host's own handle, and that value, not the
  // descriptor passed in, must be kept for the later release.
  EXPECT_EQ(BlockWord(host.out.globalData), host.hostStringTable);
  EXPECT_EQ(host.out.version, 0x80002);
  EXPECT_EQ(host.out.flags, 0x8041u);
  EXPECT_EQ(host.out.flags2, 0x102u);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.releasedStringTables.empty());
}

TEST(GlobalSetup, KeepsTheDescriptorWhenTheHostLeavesTheVariableAlone) {
  FakeHost host(EffectMain);
  host.registerReplacesTable = false;
  ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
  EXPECT_EQ(BlockWord(host.out.globalData), host.registeredTable);
}

TEST(GlobalSetup, FailuresReturnTheCodeReleaseTheTableAndTellTheUser) {
  struct Case {
    const char* name;
    VXErr registerResult;
    bool replaces;
    bool nulls;
    bool refuseHandles;
    VXErr code;
    std::vector<std::string> calls;
    bool releasesHostHandle;  // else the descriptor, when released at all
  };
  const std::string message = "stringCopy:LumaCurve could not be initialized.";
  // A failing registration returns the host's code unchanged, negative ones included, while a
  // refused handle gives 4. The table is released whenever the variable is not null, even if
  // registration failed, and none of the sequences gets as far as the pixel format suite.
  const Case cases[] = {
      {"register fails, host handle in the variable",
       7,
       true,
       false,
       false,
       7,
       {"registerStrings:4321", "releaseStrings", message},
       true},
      {"register fails, descriptor left in the variable",
       -3,
       false,
       false,
       false,
       -3,
       {"registerStrings:4321", "releaseStrings", message},
       false},
      {"register fails and nulls the variable",
       12,
       false,
       true,
       false,
       12,
       {"registerStrings:4321", message},
       false},
      {"no handle",
       0,
       true,
       false,
       true,
       4,
       {"registerStrings:4321", "newHandle:8", "releaseStrings", message},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host(EffectMain);
    host.registerResult = c.registerResult;
    host.registerReplacesTable = c.replaces;
    host.registerNullsTable = c.nulls;
    host.refuseHandles = c.refuseHandles;

    EXPECT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), c.code);

    EXPECT_EQ(host.calls, c.calls);
    // With the variable nulled there is nothing to release, and the call list above already shows
    // no releaseStrings.
    if (!c.nulls) {
      ASSERT_EQ(host.releasedStringTables.size(), 1u);
      EXPECT_EQ(host.releasedStringTables[0], c.releasesHostHandle
                                                  ? host.hostStringTable
                                                  : static_cast<const void*>(host.registeredTable));
    }
    // An exact comparison, not a bit test: a failed set-up must declare none of its own flags,
    // version or handle.
    EXPECT_EQ(host.out.flags, VX_OUTFLAG_DISPLAY_MESSAGE);
    EXPECT_STREQ(host.out.message, "LumaCurve could not be initialized.");
    EXPECT_EQ(host.out.globalData, nullptr);
    EXPECT_EQ(host.in.globalData, nullptr);
    EXPECT_EQ(host.out.version, 0);
    EXPECT_EQ(host.out.flags2, 0u);
  }
}

TEST(GlobalSetup, WithoutThePixelFormatSuiteSucceedsDeclaringNoFormats) {
  struct Case {
    const char* name;
    bool basicSuite;
    std::vector<std::string> suiteCalls;
  };
  const Case cases[] = {
      {"no basic suite", false, {}},
      {"suite missing", true, {"acquireSuite:PF Pixel Format Suite:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host(EffectMain);
    // Without a basic suite there is nothing to ask for the format suite, so no acquire call is
    // logged, yet the message is the same as for a missing suite.
    if (!c.basicSuite) host.in.basicSuite = nullptr;
    host.missingSuites.insert(VX_PIXEL_FORMAT_SUITE_NAME);

    EXPECT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);

    EXPECT_EQ(host.calls, Concat(Concat({"registerStrings:4321", "newHandle:8"}, c.suiteCalls),
                                 {"formatPrint:Not able to acquire VXFX Suite."}));
    EXPECT_TRUE(host.declaredFormats.empty());
    // The usual flags are still declared; only the message bit is added, and set-up counts as
    // successful with its handle kept.
    EXPECT_EQ(host.out.flags, 0x8040u | VX_OUTFLAG_DISPLAY_MESSAGE);
    EXPECT_STREQ(host.out.message, "Not able to acquire VXFX Suite.");
    EXPECT_EQ(host.out.version, 0x80002);
    EXPECT_EQ(host.out.flags2, 0x100u);
    ASSERT_NE(host.out.globalData, nullptr);
    EXPECT_EQ(BlockWord(host.out.globalData), host.hostStringTable);
  }
}

TEST(GlobalSetup, IgnoresTheHostsAnswersToSuiteCalls) {
  FakeHost host(EffectMain);
  // The suite pointer decides, not the result code: despite 33 and 34 all eight formats are
  // declared and no message bit appears.
  host.acquireResult = 33;  // the suite still comes back
  host.releaseResult = 34;
  EXPECT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
  EXPECT_EQ(host.declaredFormats.size(), 8u);
  EXPECT_EQ(host.out.flags, 0x8040u);
  EXPECT_TRUE(host.messages.empty());
}

TEST(GlobalTeardown, ReleasesTheTableDisposesTheHandleAndNullsBothFields) {
  FakeHost host(EffectMain);
  ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
  const VXHandle handle = host.out.globalData;
  host.calls.clear();
  // Clearing the record and restoring only the handle imitates a fresh call, so that nothing left
  // over from set-up hides what tear-down writes.
  host.out = {};
  host.out.globalData = handle;

  EXPECT_EQ(host.Run(VX_CMD_GLOBAL_TEARDOWN), VX_ERR_NONE);

  EXPECT_EQ(host.calls, (std::vector<std::string>{"releaseStrings", "disposeHandle"}));
  // The table must be read from the block and released before disposal, since the block holds the
  // only copy that tear-down can reach.
  EXPECT_EQ(host.releasedStringTables, std::vector<void*>{host.hostStringTable});
  ASSERT_EQ(host.disposals.size(), 1u);
  EXPECT_EQ(host.disposals[0].handle, handle);
  EXPECT_EQ(host.disposals[0].blockWord, nullptr);  // cleared before the block went back
  EXPECT_EQ(host.out.globalData, nullptr);
  EXPECT_EQ(host.in.globalData, nullptr);
}

TEST(GlobalTeardown, WithoutGlobalDataReturnsZeroAndTouchesNothing) {
  FakeHost host(EffectMain);
  std::memset(&host.out, 0x5A, sizeof host.out);
  host.out.globalData = nullptr;
  // Taken after globalData is nulled, so the comparison covers the record exactly as tear-down
  // receives it.
  const VXOutData before = host.out;

  EXPECT_EQ(host.Run(VX_CMD_GLOBAL_TEARDOWN), VX_ERR_NONE);

  EXPECT_EQ(std::memcmp(&host.out, &before, sizeof before), 0);
  EXPECT_EQ(host.in.globalData, nullptr);
  EXPECT_TRUE(host.calls.empty());
}

TEST(GlobalTeardown, AfterAFailedSetupTouchesNothing) {
  FakeHost host(EffectMain);
  // Set-up has already released the table on this path and left globalData null, which is what
  // keeps tear-down from releasing it twice.
  host.refuseHandles = true;
  ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_OUT_OF_MEMORY);
  host.calls.clear();
  EXPECT_EQ(host.Run(VX_CMD_GLOBAL_TEARDOWN), VX_ERR_NONE);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
