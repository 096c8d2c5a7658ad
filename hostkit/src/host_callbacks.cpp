// The host side of every callback and suite the plug-in may call. None carries user data, so each
// finds its host through the call context of the running thread; none lets an exception out.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host_state.h"

namespace hostkit {
namespace {

thread_local const CallContext* t_currentCall = nullptr;

Host::State* CurrentHost() { return t_currentCall != nullptr ? t_currentCall->host : nullptr; }

// The frame behind a record, when it is one of the frames of the running call.
const Frame* CallFrame(const VXFrame* record) {
  const Frame* frame = Frame::FromRecord(record);
  if (frame == nullptr || t_currentCall == nullptr) return nullptr;
  if (frame == t_currentCall->input || frame == t_currentCall->output) return frame;
  return nullptr;
}

// ---- String table ----

VXErr RegisterStrings(void** table, int32_t magic) {
  Host::State* host = CurrentHost();
  if (host == nullptr || table == nullptr) return kHostCallbackRefused;
  try {
    const auto* descriptor = static_cast<const VXStringTableDescriptor*>(*table);
    host->Record([&](HostLedger& ledger) {
      ++ledger.registerCalls;
      ledger.registerMagic = magic;
    });
    if (host->options.faults.registerStringsResult != 0) {
      return host->options.faults.registerStringsResult;
    }
    if (descriptor == nullptr) return kHostCallbackRefused;
    auto resolved =
        std::make_unique<StringTable>(ResolveStringTable(descriptor, host->options.localization));
    StringTable* handle = resolved.get();
    {
      const std::lock_guard lock(host->resourcesMutex);
      host->stringTables.emplace(handle, std::move(resolved));
      host->lastStringTable = handle;
    }
    host->Record([&](HostLedger& ledger) { ledger.stringTable = descriptor; });
    *table = handle;
    return 0;
  } catch (...) {
    return kHostCallbackRefused;
  }
}

const char* LookupString(void* table, int32_t index, int32_t, int32_t) {
  static const char kEmpty[] = "";
  Host::State* host = CurrentHost();
  if (host == nullptr) return kEmpty;
  try {
    host->Record([&](HostLedger& ledger) { ledger.lookups.push_back(index); });
    const std::lock_guard lock(host->resourcesMutex);
    const auto found = host->stringTables.find(table);
    if (found == host->stringTables.end() || index < 0 ||
        static_cast<size_t>(index) >= found->second->texts.size()) {
      return kEmpty;
    }
    return found->second->texts[static_cast<size_t>(index)].c_str();
  } catch (...) {
    return kEmpty;
  }
}

VXErr ReleaseStrings(void** table) {
  Host::State* host = CurrentHost();
  if (host == nullptr || table == nullptr) return kHostCallbackRefused;
  host->Record([](HostLedger& ledger) { ++ledger.releaseStringsCalls; });
  bool known = false;
  {
    const std::lock_guard lock(host->resourcesMutex);
    const auto found = host->stringTables.find(*table);
    if (found != host->stringTables.end()) {
      if (host->lastStringTable == found->second.get()) host->lastStringTable = nullptr;
      host->stringTables.erase(found);
      known = true;
    }
  }
  if (host->options.faults.releaseStringsResult != 0) {
    return host->options.faults.releaseStringsResult;
  }
  if (!known) return kHostCallbackRefused;
  *table = nullptr;
  return 0;
}

// ---- Utility callbacks ----

VXErr CopyRect(void*, const VXFrame* src, VXFrame* dst, const VXRect* srcRect,
               const VXRect* dstRect) {
  Host::State* host = CurrentHost();
  if (host == nullptr || srcRect == nullptr || dstRect == nullptr) return kHostCallbackRefused;
  host->Record([&](HostLedger& ledger) {
    ++ledger.copyRectCalls;
    ledger.lastCopySourceRect = *srcRect;
    ledger.lastCopyDestinationRect = *dstRect;
  });
  if (host->options.faults.copyRectResult != 0) return host->options.faults.copyRectResult;
  const Frame* from = CallFrame(src);
  const Frame* to = CallFrame(dst);
  // Only the call's output frame is the plug-in's to write.
  if (from == nullptr || to == nullptr || to != t_currentCall->output) return kHostCallbackRefused;
  return CopyFrameRect(*from, *t_currentCall->output, *srcRect, *dstRect) ? 0
                                                                          : kHostCallbackRefused;
}

VXHandle NewHandle(uint64_t size) {
  Host::State* host = CurrentHost();
  if (host == nullptr) return nullptr;
  host->Record([](HostLedger& ledger) { ++ledger.newHandleCalls; });
  if (host->options.faults.newHandleFails) return nullptr;
  try {
    auto holder = std::make_unique<HandleBlock>();
    holder->storage = ZeroedBuffer(static_cast<size_t>(size));
    holder->block = holder->storage.data();
    VXHandle handle = &holder->block;
    {
      const std::lock_guard lock(host->resourcesMutex);
      host->handles.emplace(handle, std::move(holder));
    }
    host->Record([](HostLedger& ledger) { ++ledger.liveHandles; });
    return handle;
  } catch (...) {
    return nullptr;
  }
}

void DisposeHandle(VXHandle handle) {
  Host::State* host = CurrentHost();
  if (host == nullptr) return;
  host->Record([](HostLedger& ledger) { ++ledger.disposeHandleCalls; });
  bool known = false;
  {
    const std::lock_guard lock(host->resourcesMutex);
    known = host->handles.erase(handle) > 0;
  }
  if (known) host->Record([](HostLedger& ledger) { --ledger.liveHandles; });
}

int32_t FormatPrint(char* buffer, const char* format, ...) {
  if (Host::State* host = CurrentHost()) {
    host->Record([](HostLedger& ledger) { ++ledger.formatPrintCalls; });
  }
  if (buffer == nullptr || format == nullptr) return 0;
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(buffer, VX_MESSAGE_SIZE, format, arguments);
  va_end(arguments);
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return written < VX_MESSAGE_SIZE ? written : VX_MESSAGE_SIZE - 1;
}

char* StringCopy(char* destination, const char* source) {
  if (Host::State* host = CurrentHost()) {
    host->Record([](HostLedger& ledger) { ++ledger.stringCopyCalls; });
  }
  if (destination == nullptr || source == nullptr) return destination;
  return std::strcpy(destination, source);
}

// ---- Basic suite ----

VXErr AcquireSuite(const char* name, int32_t version, const void** suite) {
  if (suite == nullptr) return kHostCallbackRefused;
  *suite = nullptr;
  Host::State* host = CurrentHost();
  if (host == nullptr || name == nullptr) return kHostCallbackRefused;
  try {
    const std::string suiteName(name);
    host->Record([&](HostLedger& ledger) { ++ledger.suitesAcquired[suiteName]; });
    if (host->options.faults.unavailableSuites.count(suiteName) > 0) {
      return VX_ERR_SUITE_UNAVAILABLE;
    }
    if (suiteName == VX_PIXEL_FORMAT_SUITE_NAME && version == VX_PIXEL_FORMAT_SUITE_VERSION) {
      *suite = &host->pixelFormatSuite;
    } else if (suiteName == VX_GROUP_PARAM_SUITE_NAME && version == VX_GROUP_PARAM_SUITE_VERSION) {
      *suite = &host->groupParamSuite;
    } else {
      return VX_ERR_SUITE_UNAVAILABLE;
    }
    return host->options.faults.acquireSuiteResult;
  } catch (...) {
    *suite = nullptr;
    return kHostCallbackRefused;
  }
}

VXErr ReleaseSuite(const char* name, int32_t) {
  Host::State* host = CurrentHost();
  if (host == nullptr || name == nullptr) return kHostCallbackRefused;
  try {
    const std::string suiteName(name);
    host->Record([&](HostLedger& ledger) { ++ledger.suitesReleased[suiteName]; });
    return host->options.faults.releaseSuiteResult;
  } catch (...) {
    return kHostCallbackRefused;
  }
}

// ---- "PF Pixel Format Suite" 1 ----

VXErr AddSupportedPixelFormat(void*, uint32_t pixelFormat) {
  Host::State* host = CurrentHost();
  if (host == nullptr) return kHostCallbackRefused;
  try {
    host->formatsBeingDeclared.push_back(pixelFormat);
    host->Record([&](HostLedger& ledger) { ledger.declaredPixelFormats.push_back(pixelFormat); });
    return 0;
  } catch (...) {
    return kHostCallbackRefused;
  }
}

VXErr ClearSupportedPixelFormats(void*) {
  Host::State* host = CurrentHost();
  if (host == nullptr) return kHostCallbackRefused;
  host->formatsBeingDeclared.clear();
  host->Record([](HostLedger& ledger) { ledger.declaredPixelFormats.clear(); });
  return 0;
}

VXErr UnsupportedSuiteFunction() { return kHostCallbackRefused; }

VXErr GetPixelFormat(const VXFrame* record, uint32_t* pixelFormat) {
  Host::State* host = CurrentHost();
  if (host == nullptr || pixelFormat == nullptr) return kHostCallbackRefused;
  host->Record([](HostLedger& ledger) { ++ledger.pixelFormatQueries; });
  const Frame* frame = CallFrame(record);
  if (frame == nullptr) return kHostCallbackRefused;
  *pixelFormat = host->options.faults.reportedPixelFormat.value_or(frame->pixelFormat());
  return 0;
}

// ---- "PF Group Param Suite" 1 ----

VXErr SetGroupKind(void*, int32_t index, int32_t kind) {
  Host::State* host = CurrentHost();
  if (host == nullptr) return kHostCallbackRefused;
  host->Record([](HostLedger& ledger) { ++ledger.groupKindCalls; });
  const HostFaults& faults = host->options.faults;
  if (++host->groupKindCalls == faults.groupKindFailAt && faults.groupKindFailAt > 0) {
    return faults.groupKindFailCode;
  }
  std::vector<ParamDefinition>& definitions = host->definitions;
  ParamDefinition* group = nullptr;
  if (index == -1 && !definitions.empty()) {
    group = &definitions.back();
  } else if (index >= 1 && static_cast<size_t>(index) <= definitions.size()) {
    group = &definitions[static_cast<size_t>(index) - 1];
  }
  if (group == nullptr || group->def.type != VX_PARAM_GROUP_START) return kHostCallbackRefused;
  group->groupKind = kind;
  return 0;
}

// ---- Parameters ----

VXErr AddParam(void*, int32_t index, const VXParamDef* def) {
  Host::State* host = CurrentHost();
  if (host == nullptr) return kHostCallbackRefused;
  host->Record([](HostLedger& ledger) { ++ledger.addParamCalls; });
  const HostFaults& faults = host->options.faults;
  if (++host->addParamCalls == faults.addParamFailAt && faults.addParamFailAt > 0) {
    return faults.addParamFailCode;
  }
  if (def == nullptr || index != -1) return kHostCallbackRefused;
  try {
    ParamDefinition copy;
    copy.def = *def;
    if (def->type == VX_PARAM_CHECKBOX) {
      if (def->u.checkbox.label != nullptr) copy.label = def->u.checkbox.label;
      copy.def.u.checkbox.label = nullptr;
    } else if (def->type == VX_PARAM_POPUP) {
      if (def->u.popup.choices != nullptr) copy.choices = def->u.popup.choices;
      copy.def.u.popup.choices = nullptr;
    }
    host->definitions.push_back(std::move(copy));
    return 0;
  } catch (...) {
    return kHostCallbackRefused;
  }
}

}  // namespace

CurrentCallScope::CurrentCallScope(const CallContext& context)
    : context_(context), previous_(t_currentCall) {
  t_currentCall = &context_;
}

CurrentCallScope::~CurrentCallScope() { t_currentCall = previous_; }

const CallContext* CurrentCall() { return t_currentCall; }

void InstallHostCallbacks(Host::State& state) {
  state.utils.copyRect = CopyRect;
  state.utils.newHandle = NewHandle;
  state.utils.disposeHandle = DisposeHandle;
  state.utils.formatPrint = FormatPrint;
  state.utils.stringCopy = StringCopy;
  state.basicSuite.acquireSuite = AcquireSuite;
  state.basicSuite.releaseSuite = ReleaseSuite;
  state.pixelFormatSuite.addSupportedPixelFormat = AddSupportedPixelFormat;
  state.pixelFormatSuite.clearSupportedPixelFormats = ClearSupportedPixelFormats;
  state.pixelFormatSuite.reserved3 = UnsupportedSuiteFunction;
  state.pixelFormatSuite.reserved4 = UnsupportedSuiteFunction;
  state.pixelFormatSuite.getPixelFormat = GetPixelFormat;
  state.groupParamSuite.setGroupKind = SetGroupKind;
  state.callbacks.addParam = AddParam;
  state.callbacks.registerStrings = RegisterStrings;
  state.callbacks.lookupString = LookupString;
  state.callbacks.releaseStrings = ReleaseStrings;
}

}  // namespace hostkit
