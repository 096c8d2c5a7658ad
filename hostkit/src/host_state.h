// The inside of a Host: its records, suites, global data, handles, string tables, definitions,
// values and ledger. The callbacks in host_callbacks.cpp work on it.
#pragma once

#include <hostkit/host.h>
#include <hostkit/zeroed_buffer.h>
#include <vxfx/vxfx_suites.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

#include "string_table.h"

namespace hostkit {

// A block behind a handle: the handle is the address of `block`.
struct HandleBlock {
  void* block = nullptr;
  ZeroedBuffer storage;
};

struct Host::State {
  std::shared_ptr<const Library> library;
  HostOptions options;

  VXUtilCallbacks utils{};
  VXBasicSuite basicSuite{};
  VXPixelFormatSuite1 pixelFormatSuite{};
  VXGroupParamSuite1 groupParamSuite{};
  VXInData callbacks{};  // the in record's callback fields, filled once

  VXHandle globalData = nullptr;
  bool setupDone = false;
  GlobalSetupInfo setup;
  std::vector<uint32_t> formatsBeingDeclared;

  std::vector<ParamDefinition> definitions;
  ParamModel model;
  ParamValues values;
  int32_t declaredParamCount = 0;
  int addParamCalls = 0;  // in the running parameter set-up
  int groupKindCalls = 0;

  // Handles and string tables may be asked for from any thread the plug-in runs on.
  mutable std::mutex resourcesMutex;
  std::map<VXHandle, std::unique_ptr<HandleBlock>> handles;
  std::map<const void*, std::unique_ptr<StringTable>> stringTables;
  const StringTable* lastStringTable = nullptr;

  mutable std::mutex ledgerMutex;
  HostLedger ledger;

  // The in record every command starts from (global data and render factors filled per call).
  VXInData BaseInData();
  // Sends one command with the given parameter array and output frame; the frames are those the
  // callbacks may be asked about during the call.
  CommandResult Send(int32_t command, VXParam** params, VXFrame* output, const Frame* inputFrame,
                     Frame* outputFrame, const RenderOptions& options);

  template <class Change>
  void Record(Change change) {
    const std::lock_guard lock(ledgerMutex);
    change(ledger);
  }
};

// Fills the callback tables of a new host's state.
void InstallHostCallbacks(Host::State& state);

// The host and frames of the call into the plug-in running on this thread.
struct CallContext {
  Host::State* host = nullptr;
  const Frame* input = nullptr;
  Frame* output = nullptr;
};

// Makes a context current on this thread for its lifetime, restoring the previous one after.
class CurrentCallScope {
 public:
  explicit CurrentCallScope(const CallContext& context);
  ~CurrentCallScope();
  CurrentCallScope(const CurrentCallScope&) = delete;
  CurrentCallScope& operator=(const CurrentCallScope&) = delete;

 private:
  CallContext context_;
  const CallContext* previous_;
};

// The context of the running call on this thread, or null outside any call.
const CallContext* CurrentCall();

}  // namespace hostkit
