// The reference host: one effect instance of a loaded plug-in library, with its records,
// callbacks, suites, global data, parameter model, values and fault injection.
#pragma once

#include <hostkit/command_result.h>
#include <hostkit/frame.h>
#include <hostkit/host_faults.h>
#include <hostkit/host_ledger.h>
#include <hostkit/library.h>
#include <hostkit/param_model.h>
#include <hostkit/param_values.h>
#include <vxfx/vxfx_core.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hostkit {

// What a callback answers when the plug-in hands it something it cannot use (a null pointer, an
// unknown handle or frame, an index it does not support).
inline constexpr VXErr kHostCallbackRefused = -1;

struct HostOptions {
  // Localisation: a string-table key (the text between the last "/" before the first "=" and
  // that "=", e.g. "kStrShowSplitView") mapped to the text to show instead of the default.
  std::map<std::string, std::string> localization;
  HostFaults faults;
};

struct RenderOptions {
  VXRational downsampleX{1, 1};
  VXRational downsampleY{1, 1};
  VXRational pixelAspectRatio{1, 1};
};

// What global set-up declared.
struct GlobalSetupInfo {
  int32_t version = 0;
  uint32_t flags = 0;
  uint32_t flags2 = 0;
  std::vector<uint32_t> pixelFormats;  // in the order declared
};

// Threading: the callbacks carry no user data, so during every call into the plug-in the host
// is found through a thread-local "current host". Render only reads the host (library, global
// data, model, values, faults) and builds its records on its own stack; several threads may
// render at once through one Host or through separate ones. Set-up, tear-down and changes of
// values or faults must not overlap a render on the same Host. The ledger is kept under a lock.
class Host {
 public:
  explicit Host(std::shared_ptr<const Library> library, HostOptions options = {});
  // Loads the library at path (see Library).
  explicit Host(const std::string& libraryPath, HostOptions options = {});
  // Sends global tear-down when global set-up succeeded and no tear-down followed.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const Library& library() const;
  const PropertyList& propertyList() const;

  // Global set-up (command 1); on success records what was declared (globalSetup()).
  CommandResult GlobalSetup();
  // Parameter set-up (command 4); builds the model from whatever was added (also when it
  // failed part way) and resets the values to the defaults.
  CommandResult ParamSetup();
  // Render (command 11) of input into output with the current values (or the given ones).
  CommandResult Render(const Frame& input, Frame& output, const RenderOptions& options = {});
  CommandResult Render(const Frame& input, Frame& output, const RenderOptions& options,
                       const ParamValues& values);
  // Global tear-down (command 3).
  CommandResult GlobalTeardown();
  // Any command number with the host's records as they stand (no output frame, no parameters
  // but the input layer), for probing the dispatch.
  CommandResult SendCommand(int32_t command);

  // Global set-up then parameter set-up; throws std::runtime_error with the library path and the
  // failing command's Describe() text when either returns non-zero.
  void Start();

  bool globalSetupDone() const;
  const GlobalSetupInfo& globalSetup() const;
  VXHandle globalData() const;

  const std::vector<ParamDefinition>& definitions() const;
  const ParamModel& params() const;
  // The parameter count the plug-in wrote at parameter set-up (0 when it wrote none).
  int32_t declaredParamCount() const;

  const ParamValues& values() const;
  void ResetValues();
  // See SetParamValue / SetParamNumber.
  void SetValue(std::string_view key, std::string_view text);
  void SetNumber(std::string_view key, double number);
  double Value(std::string_view key) const;
  double ValueAt(int32_t index) const;

  HostFaults& faults();
  HostLedger ledger() const;
  void ResetLedger();

  // The text a registered string-table entry resolves to, as the look-up callback answers it.
  std::string LookupString(int32_t index) const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace hostkit
