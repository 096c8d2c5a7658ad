// A small in-process host for unit tests that call the plug-in's entry point directly: it owns the
// in and out records, answers every callback and suite, records what the plug-in did and can be
// told to fail any callback.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>
#include <vxfx/vxfx_strings.h>
#include <vxfx/vxfx_suites.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One parameter as the host received it: the definition and copies of the texts it pointed to,
// taken during the add call.
struct FakeParam {
  int32_t index = 0;  // the index argument of the add call (-1 appends)
  VXParamDef def{};
  std::string name;     // the name field as copied
  std::string label;    // checkbox label text, else empty
  std::string choices;  // popup choices text, else empty
  std::optional<int32_t> groupKind;
};

class FakeHost {
 public:
  explicit FakeHost(VXEffectMainFunc entry);
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // Calls the entry point with this host's records; the callbacks find this host while it runs.
  VXErr Run(int32_t command, VXParam** params = nullptr, VXFrame* output = nullptr,
            void* extra = nullptr);

  // The records and tables the entry point receives; tests may edit them between calls.
  VXInData in{};
  VXOutData out{};
  VXUtilCallbacks utils{};
  VXBasicSuite basicSuite{};
  VXPixelFormatSuite1 pixelFormatSuite{};
  VXGroupParamSuite1 groupParamSuite{};

  // ---- Failure injection. ----
  VXErr registerResult = VX_ERR_NONE;   // what the register callback returns
  bool registerReplacesTable = true;    // register puts hostStringTable into the variable
  bool registerNullsTable = false;      // register puts null into the variable
  bool refuseHandles = false;           // new handle returns null
  std::set<std::string> missingSuites;  // acquire stores null for these names
  VXErr acquireResult = VX_ERR_NONE;    // what the basic suite's acquire returns
  VXErr releaseResult = VX_ERR_NONE;    // what the basic suite's release returns
  int failAddAt = 0;                    // the n-th add call (1-based) fails; 0 never
  VXErr addFailure = 7;
  int failGroupKindAt = 0;  // the n-th group-kind call (1-based) fails; 0 never
  VXErr groupKindFailure = 9;
  VXErr copyRectResult = VX_ERR_NONE;
  // Texts the look-up answers instead of the registered default, by string index.
  std::map<int32_t, std::string> textOverrides;
  // Called at the end of every look-up with the index, after the host's own bookkeeping.
  std::function<void(int32_t)> onLookup;

  // ---- What the plug-in did. ----
  std::vector<std::string> calls;  // every callback in order, e.g. "addParam:5"
  void* hostStringTable;           // the handle register hands out
  const VXStringTableDescriptor* registeredTable = nullptr;
  int32_t registerMagic = 0;
  std::vector<void*> releasedStringTables;  // the variable's value at each release call
  struct Lookup {
    void* table;
    int32_t index;
    int32_t reserved1;
    int32_t reserved2;
  };
  std::vector<Lookup> lookups;
  std::vector<uint64_t> handleSizes;  // sizes asked of new handle
  struct Disposal {
    VXHandle handle;
    void* blockWord;  // the first pointer of the block when disposed
  };
  std::vector<Disposal> disposals;
  std::vector<std::string> messages;  // texts written by formatted print or string copy into
                                      // the out record's message buffer
  std::vector<std::pair<std::string, int32_t>> acquiredSuites;  // every acquire asked
  std::vector<std::pair<std::string, int32_t>> releasedSuites;  // every release asked
  std::vector<uint32_t> declaredFormats;                        // after the last clear, in order
  int clearFormatCalls = 0;
  int addCalls = 0;               // add calls including a failed one
  std::vector<FakeParam> params;  // parameters the host accepted
  int groupKindCalls = 0;
  struct GroupKind {
    int32_t index;
    int32_t kind;
  };
  std::vector<GroupKind> groupKinds;  // every group-kind call, failed ones included

  // The host whose call is running on this thread, or null.
  static FakeHost* Current();

 private:
  VXEffectMainFunc entry_;
  std::vector<VXHandle> liveHandles_;
  std::string lookupBuffer_;  // every look-up overwrites the text of the previous one

  friend struct FakeHostCallbacks;
};

// Makes host the current host of this thread while it lives, for tests that call a handler or
// suite function directly instead of through Run.
struct FakeHostScope {
  explicit FakeHostScope(FakeHost& host);
  ~FakeHostScope();
  FakeHostScope(const FakeHostScope&) = delete;
  FakeHostScope& operator=(const FakeHostScope&) = delete;

  FakeHost* previous;
};
