// The lifecycle through the real plug-in, and every injected fault reaching the plug-in's
// failure paths with their codes and messages.
#include <gtest/gtest.h>
#include <hostkit/host.h>
#include <hostkit/pixel_format.h>

#include <cstring>
#include <functional>

#include "test_paths.h"

namespace {

using hostkit::CommandResult;
using hostkit::Host;
using hostkit::HostFaults;
using hostkit::HostLedger;
using hostkit::HostOptions;
using hostkit::Library;

constexpr const char* kInitFailed = "LumaCurve could not be initialized.";
constexpr const char* kAcquireFailed = "Not able to acquire VXFX Suite.";

// Loaded on the first call and then shared by the hosts of all tests in this program; the static
// pointer keeps the library open until exit.
std::shared_ptr<const Library> Plugin() {
  static const std::shared_ptr<const Library> library =
      Library::Load(hostkit_test::LumaCurvePath());
  return library;
}

TEST(HostLifecycle, GlobalSetupDeclaresVersionFlagsAndFormats) {
  Host host(Plugin());
  const CommandResult result = host.GlobalSetup();
  ASSERT_EQ(result.code, 0);
  EXPECT_FALSE(result.hasMessage);
  EXPECT_EQ(host.globalSetup().version, 0x80002);
  EXPECT_EQ(host.globalSetup().flags, 0x8040u);
  EXPECT_EQ(host.globalSetup().flags2, 0x100u);
  // The order counts, since the vectors are compared element by element. Read from the lowest byte
  // up, the first code is "BGra" and the last "VUYA".
  const std::vector<uint32_t> expected = {0x61724742, 0x61795556, 0x61595576, 0x61726742,
                                          0x61797556, 0x61726762, 0x61797576, 0x41595556};
  EXPECT_EQ(host.globalSetup().pixelFormats, expected);
  EXPECT_NE(host.globalData(), nullptr);

  // The ledger is taken as a copy, so it shows the state at this moment and has to be fetched
  // again after a later command.
  const HostLedger ledger = host.ledger();
  EXPECT_EQ(ledger.registerMagic, 4321);
  ASSERT_NE(ledger.stringTable, nullptr);
  EXPECT_STREQ(ledger.stringTable->tableName, "FX");
  EXPECT_EQ(ledger.stringTable->entryCount, 56u);
  // Entry 55, the last of the 56, has no text, which makes 54 the highest index with one.
  EXPECT_EQ(ledger.stringTable->entries[55].text, nullptr);
  // The one live handle is still held after setup; global teardown has to bring the count back to
  // 0.
  EXPECT_EQ(ledger.liveHandles, 1);
  EXPECT_EQ(ledger.suitesAcquired.at("PF Pixel Format Suite"), 1);
  EXPECT_EQ(ledger.suitesReleased.at("PF Pixel Format Suite"), 1);
  // Look-ups answer the default texts.
  EXPECT_EQ(host.LookupString(1), "Show Split View");
  EXPECT_EQ(host.LookupString(51), " ");
  EXPECT_EQ(host.LookupString(54), "None|Invert Limit Color|Invert Mask");
}

// Runs the commands in the order they depend on: global setup, parameter setup, then teardown,
// which must leave no handle, no global data pointer and no registered strings behind.
TEST(HostLifecycle, ParamSetupDefinesTheParametersAndTearDownReleasesEverything) {
  Host host(Plugin());
  ASSERT_EQ(host.GlobalSetup().code, 0);
  const CommandResult params = host.ParamSetup();
  ASSERT_EQ(params.code, 0) << params.Describe();
  // The declared count is one higher than the 73 parameters added through the host.
  EXPECT_EQ(host.declaredParamCount(), 74);
  ASSERT_EQ(host.params().size(), 73u);
  int starts = 0;
  int ends = 0;
  // Each comparison adds 0 or 1. Unequal totals would mean a group left open or closed twice.
  for (const auto& param : host.params().params) {
    starts += param.type == hostkit::ParamType::GroupStart;
    ends += param.type == hostkit::ParamType::GroupEnd;
  }
  EXPECT_EQ(starts, 10);
  EXPECT_EQ(ends, 10);

  HostLedger ledger = host.ledger();
  EXPECT_EQ(ledger.addParamCalls, 73);
  // How often the suite is acquired is left open; what matters is that each acquire has its
  // release.
  EXPECT_EQ(ledger.suitesAcquired.at("PF Group Param Suite"),
            ledger.suitesReleased.at("PF Group Param Suite"));
  ASSERT_FALSE(ledger.lookups.empty());
  // Look-ups must stay clear of entry 55, whose text is null.
  for (int32_t index : ledger.lookups) {
    EXPECT_GE(index, 1);
    EXPECT_LE(index, 54);
  }

  const CommandResult teardown = host.GlobalTeardown();
  EXPECT_EQ(teardown.code, 0);
  EXPECT_EQ(teardown.out.globalData, nullptr);
  EXPECT_EQ(teardown.in.globalData, nullptr);
  EXPECT_EQ(host.globalData(), nullptr);
  EXPECT_FALSE(host.globalSetupDone());
  ledger = host.ledger();
  EXPECT_EQ(ledger.liveHandles, 0);
  EXPECT_EQ(ledger.releaseStringsCalls, 1);
}

// Replacement texts are keyed by string name and have to be in the options before Start, as the
// parameters take their names and labels during setup. One key here changes a name, the other a
// label.
TEST(HostLifecycle, LocalizationOverridesTheDefaultTexts) {
  HostOptions options;
  options.localization["kStrLumaCurveSoften"] = "Weichzeichnen";
  options.localization["kShowMask"] = "Maske zeigen";
  Host host(Plugin(), options);
  host.Start();
  EXPECT_EQ(host.params().AtIndex(69)->path, "Secondary Color Correction/Weichzeichnen");
  EXPECT_EQ(host.params().AtIndex(41)->label, "Maske zeigen");
  // Find ignores case and accepts the name without its group.
  EXPECT_EQ(host.params().Find("weichzeichnen").index, 69);
}

// A fault to inject before global setup, and what the command and the ledger must show afterwards.
struct GlobalFaultCase {
  const char* name;
  std::function<void(HostFaults&)> inject;
  int32_t code;
  const char* message;  // null: no message
  size_t formats;       // pixel formats declared
  int releaseStringsCalls;
  bool keepsGlobalData;
};

// Failures come in two kinds. A failed registration or handle returns its code, releases the
// strings and keeps no global data. A missing suite returns 0 with a message, declares no formats
// and keeps the global data.
TEST(HostFaults, GlobalSetupFailurePaths) {
  const std::vector<GlobalFaultCase> cases = {
      {"register fails", [](HostFaults& f) { f.registerStringsResult = 7; }, 7, kInitFailed, 0, 1,
       false},
      {"no handle", [](HostFaults& f) { f.newHandleFails = true; }, 4, kInitFailed, 0, 1, false},
      {"no basic suite", [](HostFaults& f) { f.noBasicSuite = true; }, 0, kAcquireFailed, 0, 0,
       true},
      {"no pixel format suite",
       [](HostFaults& f) { f.unavailableSuites.insert("PF Pixel Format Suite"); }, 0,
       kAcquireFailed, 0, 0, true},
      {"suite calls answer errors",
       [](HostFaults& f) {
         // Both suite calls report error 3, yet the command must still succeed and declare all
         // eight formats.
         f.acquireSuiteResult = 3;
         f.releaseSuiteResult = 3;
       },
       0, nullptr, 8, 0, true},
  };
  for (const GlobalFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostOptions options;
    c.inject(options.faults);
    Host host(Plugin(), options);
    const CommandResult result = host.GlobalSetup();
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.hasMessage, c.message != nullptr);
    if (c.message != nullptr) {
      EXPECT_EQ(result.message, c.message);
    }
    EXPECT_EQ(host.ledger().declaredPixelFormats.size(), c.formats);
    EXPECT_EQ(host.ledger().releaseStringsCalls, c.releaseStringsCalls);
    EXPECT_EQ(host.globalData() != nullptr, c.keepsGlobalData);
    // Where the global data is dropped, its handle must be gone too, not merely forgotten.
    if (!c.keepsGlobalData) {
      EXPECT_EQ(host.ledger().liveHandles, 0);
    }
  }
}

// A fault to inject between global setup and parameter setup; a null message means that none is
// expected.
struct ParamFaultCase {
  const char* name;
  std::function<void(HostFaults&)> inject;
  int32_t code;
  const char* message;
  size_t defined;  // parameters the host holds afterwards
};

TEST(HostFaults, ParamSetupFailurePaths) {
  // Makes an injector that lets n - 1 adds through and fails the nth with code 9, so failAdd(5)
  // leaves four parameters. The inner lambda captures n by value because it outlives this call.
  const auto failAdd = [](int n) {
    return [n](HostFaults& f) {
      f.addParamFailAt = n;
      f.addParamFailCode = 9;
    };
  };
  const std::vector<ParamFaultCase> cases = {
      {"no group suite", [](HostFaults& f) { f.unavailableSuites.insert("PF Group Param Suite"); },
       516, kAcquireFailed, 0},
      {"no basic suite", [](HostFaults& f) { f.noBasicSuite = true; }, 516, kAcquireFailed, 0},
      {"first add fails", failAdd(1), 9, nullptr, 0},
      {"fifth add fails", failAdd(5), 9, nullptr, 4},
      {"41st add fails", failAdd(41), 9, nullptr, 40},
      {"last add fails", failAdd(73), 9, nullptr, 72},
      {"first group kind fails",
       [](HostFaults& f) {
         f.groupKindFailAt = 1;
         f.groupKindFailCode = 11;
       },
       11, nullptr, 5},
  };
  for (const ParamFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(Plugin());
    ASSERT_EQ(host.GlobalSetup().code, 0);
    // Injected only after global setup has succeeded, so that parameter setup is the first command
    // to meet the fault.
    c.inject(host.faults());
    const CommandResult result = host.ParamSetup();
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.hasMessage, c.message != nullptr);
    if (c.message != nullptr) {
      EXPECT_EQ(result.message, c.message);
    }
    EXPECT_EQ(host.params().size(), c.defined);
    // The count stays 0 on each failure, even when 72 parameters were already added.
    EXPECT_EQ(host.declaredParamCount(), 0);
    // A suite that was had is released on every way out; one that was not is not released.
    const HostLedger ledger = host.ledger();
    // In this table a message is expected exactly where the suite could not be had, so it stands
    // in for that condition. The count tells whether the map has an entry for the suite, not how
    // often it was released.
    EXPECT_EQ(ledger.suitesReleased.count("PF Group Param Suite"), c.message != nullptr ? 0u : 1u);
  }
}

}  // namespace
