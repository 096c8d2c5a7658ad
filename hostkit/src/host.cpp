// The reference host's lifecycle: global set-up, parameter set-up, render and tear-down through
// the plug-in's entry point, and the parameter model and values they produce.
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "host_state.h"

namespace hostkit {

// Drives a plug-in through its one entry point: each command goes through Send, which builds a
// fresh input record, makes the call and gathers code, output record and message. The usual order
// is GlobalSetup, ParamSetup, any number of Render calls, then GlobalTeardown; Start does the
// first two and the destructor the last if it is still due. State carries the global data handle
// between calls. The definitions collected during ParamSetup become the model and default values
// from which Render fills the parameter array.
VXInData Host::State::BaseInData() {
  VXInData in = callbacks;
  in.effectRef = this;
  in.utils = &utils;
  in.basicSuite = options.faults.noBasicSuite ? nullptr : &basicSuite;
  in.globalData = globalData;
  in.downsampleX = VXRational{1, 1};
  in.downsampleY = VXRational{1, 1};
  in.pixelAspectRatio = VXRational{1, 1};
  return in;
}

CommandResult Host::State::Send(int32_t command, VXParam** params, VXFrame* output,
                                const Frame* inputFrame, Frame* outputFrame,
                                const RenderOptions& renderOptions) {
  CommandResult result;
  result.command = command;
  // The plug-in works on the records inside result, so the caller sees both as the call left them.
  result.in = BaseInData();
  result.in.downsampleX = renderOptions.downsampleX;
  result.in.downsampleY = renderOptions.downsampleY;
  result.in.pixelAspectRatio = renderOptions.pixelAspectRatio;
  // Preset with the current handle, so a command that leaves the field alone hands the same one
  // back.
  result.out.globalData = globalData;
  {
    // The braces end the scope as soon as the entry point returns or throws, so this state and its
    // frames are the current context for the call only.
    const CurrentCallScope scope(CallContext{this, inputFrame, outputFrame});
    result.code = library->entryPoint()(command, &result.in, &result.out, params, output, nullptr);
  }
  result.hasMessage = (result.out.flags & VX_OUTFLAG_DISPLAY_MESSAGE) != 0;
  if (result.hasMessage) {
    // The length is bounded, so a message that fills its buffer without a terminator is not read
    // past its end.
    result.message.assign(result.out.message, strnlen(result.out.message, VX_MESSAGE_SIZE));
  }
  return result;
}

namespace {

std::unique_ptr<Host::State> MakeState(std::shared_ptr<const Library> library,
                                       HostOptions options) {
  if (library == nullptr) throw std::invalid_argument("host: no library");
  auto state = std::make_unique<Host::State>();
  state->library = std::move(library);
  state->options = std::move(options);
  // Comes last, when the library and the options are already in place.
  InstallHostCallbacks(*state);
  return state;
}

// A popup or checkbox value as the record's int32: values are set through checked setters, but a
// caller may fill ParamValues directly (as a host sending raw values does), so NaN counts as 0
// and anything beyond the int32 range saturates rather than being undefined.
int32_t ToRecordInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  // The fraction is cut off towards zero, so 2.9 becomes 2.
  return static_cast<int32_t>(value);
}

// The parameter array for values: the input layer at 0, then one entry per parameter.
std::vector<VXParam> MakeParamArray(const ParamModel& model, const ParamValues& values,
                                    const Frame* input) {
  // One more than the model holds, for the layer, so the 1-based info.index can be used directly
  // as the position.
  std::vector<VXParam> params(model.size() + 1);
  params[0].type = VX_PARAM_LAYER;
  // The copied record keeps its hostRef, so Frame::FromRecord still leads from this entry to the
  // caller's frame.
  if (input != nullptr) params[0].u.layer = *input->record();
  for (const ParamInfo& info : model.params) {
    VXParam& param = params[static_cast<size_t>(info.index)];
    param.type = info.rawType;
    const auto at = static_cast<size_t>(info.index);
    // A values vector that is too short is no error: the parameter takes its default, or 0 if it
    // has none.
    const double value =
        at < values.values.size() ? values.values[at] : info.defaultValue.value_or(0);
    switch (info.type) {
      case ParamType::Slider:
        param.u.sliderValue = value;
        break;
      case ParamType::Popup:
        param.u.popupValue = ToRecordInt(value);
        break;
      case ParamType::Checkbox:
        param.u.checkboxValue = ToRecordInt(value);
        break;
      // Groups and unknown types carry their type and no value.
      default:
        break;
    }
  }
  return params;
}

// The array the plug-in receives, ended by a null entry, so that a plug-in looking for more
// parameters than the host holds finds the end instead of reading past the array.
std::vector<VXParam*> PointersTo(std::vector<VXParam>& params) {
  std::vector<VXParam*> pointers;
  pointers.reserve(params.size() + 1);
  // The pointers lead into params, which must neither be resized nor destroyed until the call is
  // over. A layer and three parameters give four pointers and the null entry.
  for (VXParam& param : params) pointers.push_back(&param);
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Host::Host(std::shared_ptr<const Library> library, HostOptions options)
    : state_(MakeState(std::move(library), std::move(options))) {}

Host::Host(const std::string& libraryPath, HostOptions options)
    : Host(Library::Load(libraryPath), std::move(options)) {}

Host::~Host() {
  // False after a failed set-up and after an explicit tear-down, so the command is not sent a
  // second time.
  if (state_->setupDone) {
    try {
      GlobalTeardown();
    } catch (...) {
      // A destructor has nobody to report to; the handles and tables are freed below anyway.
    }
  }
}

const Library& Host::library() const { return *state_->library; }
const PropertyList& Host::propertyList() const { return state_->library->propertyList(); }

CommandResult Host::GlobalSetup() {
  State& s = *state_;
  // Emptied before the call, because the formats announced during it are collected here and a
  // repeated set-up must not add to the old list.
  s.formatsBeingDeclared.clear();
  CommandResult result = s.Send(VX_CMD_GLOBAL_SETUP, nullptr, nullptr, nullptr, nullptr, {});
  // Kept whatever the code, so a handle returned by a failed set-up is still passed to later
  // commands.
  s.globalData = result.out.globalData;
  s.setupDone = result.ok();
  if (result.ok()) {
    s.setup.version = result.out.version;
    s.setup.flags = result.out.flags;
    s.setup.flags2 = result.out.flags2;
    s.setup.pixelFormats = s.formatsBeingDeclared;
  } else {
    // A failed set-up also drops what an earlier successful one reported.
    s.setup = GlobalSetupInfo{};
  }
  return result;
}

CommandResult Host::ParamSetup() {
  State& s = *state_;
  // Starting empty lets the set-up be repeated without appending a second copy of each parameter.
  s.definitions.clear();
  s.addParamCalls = 0;
  s.groupKindCalls = 0;
  s.Record([](HostLedger& ledger) {
    ledger.addParamCalls = 0;
    ledger.groupKindCalls = 0;
  });
  // The plug-in's parameters do not exist yet, so the array holds just the input layer.
  std::vector<VXParam> params(1);
  params[0].type = VX_PARAM_LAYER;
  std::vector<VXParam*> pointers = PointersTo(params);
  CommandResult result =
      s.Send(VX_CMD_PARAMS_SETUP, pointers.data(), nullptr, nullptr, nullptr, {});
  s.declaredParamCount = result.out.numParams;
  // Model first, since the defaults come from it. Both are rebuilt even when the command failed,
  // and values set earlier are lost, as their indices belong to the old model.
  s.model = BuildParamModel(s.definitions);
  s.values = DefaultParamValues(s.model);
  return result;
}

CommandResult Host::Render(const Frame& input, Frame& output, const RenderOptions& options) {
  return Render(input, output, options, state_->values);
}

CommandResult Host::Render(const Frame& input, Frame& output, const RenderOptions& options,
                           const ParamValues& values) {
  State& s = *state_;
  // Both vectors are locals that must live until Send returns. The values are not checked here;
  // ToRecordInt copes with raw ones for popups and checkboxes, and sliders pass theirs on
  // unchanged.
  std::vector<VXParam> params = MakeParamArray(s.model, values, &input);
  std::vector<VXParam*> pointers = PointersTo(params);
  return s.Send(VX_CMD_RENDER, pointers.data(), output.record(), &input, &output, options);
}

CommandResult Host::GlobalTeardown() {
  State& s = *state_;
  CommandResult result = s.Send(VX_CMD_GLOBAL_TEARDOWN, nullptr, nullptr, nullptr, nullptr, {});
  s.globalData = result.out.globalData;
  // Cleared whatever the code, so the destructor does not try again after a failure.
  s.setupDone = false;
  return result;
}

// Sends any command number with only the layer entry. Unlike the methods above it takes nothing
// back into the state, neither the global data nor setupDone.
CommandResult Host::SendCommand(int32_t command) {
  std::vector<VXParam> params(1);
  params[0].type = VX_PARAM_LAYER;
  std::vector<VXParam*> pointers = PointersTo(params);
  return state_->Send(command, pointers.data(), nullptr, nullptr, nullptr, {});
}

void Host::Start() {
  const CommandResult setup = GlobalSetup();
  if (!setup.ok()) throw std::runtime_error(library().path() + ": " + setup.Describe());
  const CommandResult params = ParamSetup();
  // Global set-up has succeeded by now, so after this throw the destructor still sends the
  // tear-down.
  if (!params.ok()) throw std::runtime_error(library().path() + ": " + params.Describe());
}

bool Host::globalSetupDone() const { return state_->setupDone; }
const GlobalSetupInfo& Host::globalSetup() const { return state_->setup; }
VXHandle Host::globalData() const { return state_->globalData; }

const std::vector<ParamDefinition>& Host::definitions() const { return state_->definitions; }
const ParamModel& Host::params() const { return state_->model; }
int32_t Host::declaredParamCount() const { return state_->declaredParamCount; }

const ParamValues& Host::values() const { return state_->values; }
void Host::ResetValues() { state_->values = DefaultParamValues(state_->model); }

void Host::SetValue(std::string_view key, std::string_view text) {
  SetParamValue(state_->model, state_->values, key, text);
}

void Host::SetNumber(std::string_view key, double number) {
  SetParamNumber(state_->model, state_->values, key, number);
}

double Host::Value(std::string_view key) const {
  // The flag limits the search to parameters that hold a value, so a key naming a group throws.
  return ValueAt(state_->model.Find(key, true).index);
}

double Host::ValueAt(int32_t index) const {
  const std::vector<double>& values = state_->values.values;
  // Index 0, the input layer's slot, is accepted: with three parameters 0 to 3 are valid. Before
  // ParamSetup has filled the values, each index throws.
  if (index < 0 || static_cast<size_t>(index) >= values.size()) {
    throw std::out_of_range("no parameter at index " + std::to_string(index));
  }
  return values[static_cast<size_t>(index)];
}

// A live reference: noBasicSuite, for one, is read anew for each command, so a change takes effect
// with the next one.
HostFaults& Host::faults() { return state_->options.faults; }

// Returns a copy made under the lock, so the caller can read it while the counts go on.
HostLedger Host::ledger() const {
  const std::lock_guard lock(state_->ledgerMutex);
  return state_->ledger;
}

void Host::ResetLedger() {
  const std::lock_guard lock(state_->ledgerMutex);
  state_->ledger = HostLedger{};
}

std::string Host::LookupString(int32_t index) const {
  // Held until the text has been copied out, as both the table pointer and its texts are read
  // under it. No table, or an index outside it, gives an empty string.
  const std::lock_guard lock(state_->resourcesMutex);
  const StringTable* table = state_->lastStringTable;
  if (table == nullptr || index < 0 || static_cast<size_t>(index) >= table->texts.size()) return {};
  return table->texts[static_cast<size_t>(index)];
}

}  // namespace hostkit
