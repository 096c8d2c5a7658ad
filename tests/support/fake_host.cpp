// The test host's callbacks and suites. The interface's callbacks carry no user data, so each finds
// its host through the thread's current host, set for the duration of Run.
#include "fake_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Stands in for the host in tests that call an effect's entry point directly. The constructor
// points the callback tables at static functions, and Run makes the host current and calls the
// entry point. Each callback then fetches that host, adds a line to its call log, stores the
// arguments it was given and answers from the result fields the test has set. Handles stay on a
// list of live ones until they are disposed of or the host is destroyed.
thread_local FakeHost* tCurrentHost = nullptr;

// The pointer is thread-local, so a callback made from a thread with no host of its own aborts
// here too, even while Run is active on another thread.
FakeHost& Host() {
  if (tCurrentHost == nullptr) {
    std::fprintf(stderr, "fake host: callback outside FakeHost::Run\n");
    std::abort();
  }
  return *tCurrentHost;
}

// Pads to eight digits so that log entries have a fixed width: 255 gives "000000ff".
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

}  // namespace

// Static members convert to the plain function pointers the tables hold, and grouping them in one
// struct lets a single friend declaration open the host's private handle list and look-up buffer
// to them.
struct FakeHostCallbacks {
  // No command under test copies pixels; the call is only recorded.
  static VXErr CopyRect(void*, const VXFrame*, VXFrame*, const VXRect*, const VXRect*) {
    FakeHost& host = Host();
    host.calls.push_back("copyRect");
    return host.copyRectResult;
  }

  static VXHandle NewHandle(uint64_t size) {
    FakeHost& host = Host();
    host.calls.push_back("newHandle:" + std::to_string(size));
    host.handleSizes.push_back(size);
    // The size is already logged, so a refused request shows in handleSizes but adds no live
    // handle.
    if (host.refuseHandles) return nullptr;
    // A handle is a pointer to a pointer: this small block holds the address of the zeroed data
    // block, so disposal takes two frees. A request for 0 bytes still allocates one byte.
    auto handle = static_cast<VXHandle>(std::malloc(sizeof(void*)));
    *handle = std::calloc(1, static_cast<size_t>(size == 0 ? 1 : size));
    host.liveHandles_.push_back(handle);
    return handle;
  }

  static void DisposeHandle(VXHandle handle) {
    FakeHost& host = Host();
    host.calls.push_back("disposeHandle");
    void* word = nullptr;
    // The block's first word is saved before the free below, so a test can still see which pointer
    // the block held when it was given up.
    if (handle != nullptr && *handle != nullptr) std::memcpy(&word, *handle, sizeof word);
    host.disposals.push_back({handle, word});
    // Only a handle found on the live list is freed; any other is recorded and left alone.
    for (auto it = host.liveHandles_.begin(); it != host.liveHandles_.end(); ++it) {
      if (*it == handle) {
        host.liveHandles_.erase(it);
        std::free(*handle);
        std::free(handle);
        return;
      }
    }
  }

  __attribute__((format(printf, 2, 3))) static int32_t FormatPrint(char* buffer, const char* format,
                                                                   ...) {
    FakeHost& host = Host();
    char text[VX_MESSAGE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    // Text is cut to VX_MESSAGE_SIZE - 1 characters, but the returned count is the length before
    // cutting.
    const int written = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    host.calls.push_back(std::string("formatPrint:") + text);
    if (buffer == host.out.message) host.messages.emplace_back(text);
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return written;
  }

  static char* StringCopy(char* destination, const char* source) {
    FakeHost& host = Host();
    host.calls.push_back(std::string("stringCopy:") + source);
    if (destination == host.out.message) host.messages.emplace_back(source);
    return std::strcpy(destination, source);
  }

  static VXErr AcquireSuite(const char* name, int32_t version, const void** suite) {
    FakeHost& host = Host();
    host.calls.push_back(std::string("acquireSuite:") + name + ":" + std::to_string(version));
    host.acquiredSuites.emplace_back(name, version);
    *suite = nullptr;
    // The suite pointer and the result are independent: a missing name or a version other than 1
    // yields null while acquireResult, success by default, is still returned.
    if (host.missingSuites.count(name) == 0 && version == 1) {
      if (std::strcmp(name, VX_PIXEL_FORMAT_SUITE_NAME) == 0) *suite = &host.pixelFormatSuite;
      if (std::strcmp(name, VX_GROUP_PARAM_SUITE_NAME) == 0) *suite = &host.groupParamSuite;
    }
    return host.acquireResult;
  }

  static VXErr ReleaseSuite(const char* name, int32_t version) {
    FakeHost& host = Host();
    host.calls.push_back(std::string("releaseSuite:") + name + ":" + std::to_string(version));
    host.releasedSuites.emplace_back(name, version);
    return host.releaseResult;
  }

  static VXErr AddParam(void*, int32_t index, const VXParamDef* def) {
    FakeHost& host = Host();
    ++host.addCalls;
    host.calls.push_back("addParam:" + std::to_string(def->uniqueId));
    // The counter is raised first, so 0 never matches. With failAddAt = 3 the third call returns
    // addFailure and stores nothing, while the fourth is accepted again.
    if (host.addCalls == host.failAddAt) return host.addFailure;
    FakeParam param;
    param.index = index;
    param.def = *def;
    // The length is bounded by the field's size, so a name that fills it without a terminator is
    // read no further.
    param.name.assign(def->name, strnlen(def->name, sizeof def->name));
    if (def->type == VX_PARAM_CHECKBOX && def->u.checkbox.label != nullptr) {
      param.label = def->u.checkbox.label;
    }
    if (def->type == VX_PARAM_POPUP && def->u.popup.choices != nullptr) {
      param.choices = def->u.popup.choices;
    }
    host.params.push_back(std::move(param));
    return VX_ERR_NONE;
  }

  static VXErr RegisterStrings(void** table, int32_t magic) {
    FakeHost& host = Host();
    host.calls.push_back("registerStrings:" + std::to_string(magic));
    host.registerMagic = magic;
    // Must be read before the variable is overwritten below, since look-ups take their default
    // texts from this descriptor. When both flags are set, null wins over the replacement.
    host.registeredTable = static_cast<const VXStringTableDescriptor*>(*table);
    if (host.registerNullsTable) {
      *table = nullptr;
    } else if (host.registerReplacesTable) {
      *table = host.hostStringTable;
    }
    return host.registerResult;
  }

  static const char* LookupString(void* table, int32_t index, int32_t reserved1,
                                  int32_t reserved2) {
    FakeHost& host = Host();
    host.calls.push_back("lookupString:" + std::to_string(index));
    host.lookups.push_back({table, index, reserved1, reserved2});
    std::string text;
    if (auto it = host.textOverrides.find(index); it != host.textOverrides.end()) {
      text = it->second;
    } else if (host.registeredTable != nullptr && index >= 0 &&
               static_cast<uint64_t>(index) < host.registeredTable->entryCount &&
               host.registeredTable->entries[index].text != nullptr) {
      const std::string entry = host.registeredTable->entries[index].text;
      // Splits at the first '=' only: "Key=a=b" gives "a=b", and an entry with no '=' gives an
      // empty text.
      if (const auto equals = entry.find('='); equals != std::string::npos) {
        text = entry.substr(equals + 1);
      }
    }
    // One buffer serves every look-up, so a pointer kept from an earlier look-up no longer holds
    // its text.
    std::fill(host.lookupBuffer_.begin(), host.lookupBuffer_.end(), '#');
    host.lookupBuffer_ = std::move(text);
    // Runs before the returned pointer is taken, so a hook that changes textOverrides affects
    // later look-ups, not this one.
    if (host.onLookup) host.onLookup(index);
    return host.lookupBuffer_.c_str();
  }

  static VXErr ReleaseStrings(void** table) {
    FakeHost& host = Host();
    host.calls.push_back("releaseStrings");
    host.releasedStringTables.push_back(*table);
    return VX_ERR_NONE;
  }

  static VXErr AddSupportedPixelFormat(void*, uint32_t pixelFormat) {
    FakeHost& host = Host();
    host.calls.push_back("addSupportedPixelFormat:" + Hex(pixelFormat));
    host.declaredFormats.push_back(pixelFormat);
    return VX_ERR_NONE;
  }

  static VXErr ClearSupportedPixelFormats(void*) {
    FakeHost& host = Host();
    // Copied from a named string: GCC 12's link-time optimiser misreads a string built from
    // this literal inside push_back as an overread.
    static const std::string kCall = "clearSupportedPixelFormats";
    host.calls.push_back(kCall);
    ++host.clearFormatCalls;
    host.declaredFormats.clear();
    return VX_ERR_NONE;
  }

  static VXErr GetPixelFormat(const VXFrame* frame, uint32_t* pixelFormat) {
    FakeHost& host = Host();
    host.calls.push_back("getPixelFormat");
    // Here hostRef points at the frame's format value; without one, the output is left untouched
    // and the call still succeeds.
    if (frame != nullptr && frame->hostRef != nullptr) {
      *pixelFormat = *static_cast<const uint32_t*>(frame->hostRef);
    }
    return VX_ERR_NONE;
  }

  static VXErr SetGroupKind(void*, int32_t index, int32_t kind) {
    FakeHost& host = Host();
    ++host.groupKindCalls;
    host.calls.push_back("setGroupKind:" + std::to_string(kind));
    host.groupKinds.push_back({index, kind});
    if (host.groupKindCalls == host.failGroupKindAt) return host.groupKindFailure;
    // The kind goes to the parameter accepted last, whatever index was passed, so it has to follow
    // its own add call.
    if (!host.params.empty()) host.params.back().groupKind = kind;
    return VX_ERR_NONE;
  }
};

namespace {
// The handle register hands out: an address that is neither the descriptor nor null.
char gHostStringTableToken;
}  // namespace

FakeHost::FakeHost(VXEffectMainFunc entry)
    : hostStringTable(&gHostStringTableToken), entry_(entry) {
  utils.copyRect = &FakeHostCallbacks::CopyRect;
  utils.newHandle = &FakeHostCallbacks::NewHandle;
  utils.disposeHandle = &FakeHostCallbacks::DisposeHandle;
  utils.formatPrint = &FakeHostCallbacks::FormatPrint;
  utils.stringCopy = &FakeHostCallbacks::StringCopy;
  basicSuite.acquireSuite = &FakeHostCallbacks::AcquireSuite;
  basicSuite.releaseSuite = &FakeHostCallbacks::ReleaseSuite;
  pixelFormatSuite.addSupportedPixelFormat = &FakeHostCallbacks::AddSupportedPixelFormat;
  pixelFormatSuite.clearSupportedPixelFormats = &FakeHostCallbacks::ClearSupportedPixelFormats;
  pixelFormatSuite.getPixelFormat = &FakeHostCallbacks::GetPixelFormat;
  groupParamSuite.setGroupKind = &FakeHostCallbacks::SetGroupKind;

  // The record points into this very object, which is why a host cannot be copied.
  in.effectRef = this;
  in.utils = &utils;
  in.basicSuite = &basicSuite;
  in.addParam = &FakeHostCallbacks::AddParam;
  in.registerStrings = &FakeHostCallbacks::RegisterStrings;
  in.lookupString = &FakeHostCallbacks::LookupString;
  in.releaseStrings = &FakeHostCallbacks::ReleaseStrings;
  in.downsampleX = {1, 1};
  in.downsampleY = {1, 1};
  in.pixelAspectRatio = {1, 1};
}

FakeHost::~FakeHost() {
  // Frees whatever the plug-in did not dispose of.
  for (VXHandle handle : liveHandles_) {
    std::free(*handle);
    std::free(handle);
  }
}

FakeHost* FakeHost::Current() { return tCurrentHost; }

VXErr FakeHost::Run(int32_t command, VXParam** params, VXFrame* output, void* extra) {
  FakeHostScope scope(*this);
  return entry_(command, &in, &out, params, output, extra);
}

// Saving the earlier host lets scopes nest, provided they end in reverse order.
FakeHostScope::FakeHostScope(FakeHost& host) : previous(tCurrentHost) { tCurrentHost = &host; }

FakeHostScope::~FakeHostScope() { tCurrentHost = previous; }
