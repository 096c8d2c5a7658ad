// Fuzz target: the built frei0r module driven through its exported functions only, as an
// application would: an instance of any size (zero and huge ones must be refused or survive),
// parameter sets on any index with any double, bool or string, get round trips, and frames
// through f0r_update over guarded buffers, in place or not.
#include <dlfcn.h>

extern "C" {
#include <frei0r.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "byte_reader.h"

namespace {

// Guard pixels on each side of a frame: 16 pixels of 4 bytes catch writes up to 64 bytes before or
// after it.
constexpr size_t kGuardPixels = 16;
// GuardedFrame fills its whole memory with this, pixels included, so an output frame starts from a
// known state.
constexpr uint32_t kGuard = 0xCDCDCDCDu;
// Both the largest side DecodeSide usually gives and the limit up to which f0r_construct may not
// refuse a size.
constexpr uint32_t kMaxSide = 64;
// Frames up to this many pixels are made, so that a side beyond the usual ones (16385 x 1)
// still renders.
constexpr uint64_t kMaxFramePixels = 1u << 16;
// Fills the buffers passed to gets, so that a byte the module wrote shows up. GetText compares
// against eight of these bytes as a pointer, so the two values have to change together.
constexpr uint8_t kUntouched = 0xAB;

// Aborting makes the fuzzer count a broken rule as a crash and keep the input that led to it.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "frei0r fuzz: %s\n", what);
  std::abort();
}

// The pointer types come from the declarations in frei0r.h through decltype, which needs no linked
// definition; the addresses come from dlsym alone.
struct Module {
  decltype(&f0r_construct) construct = nullptr;
  decltype(&f0r_destruct) destruct = nullptr;
  decltype(&f0r_set_param_value) setParamValue = nullptr;
  decltype(&f0r_get_param_value) getParamValue = nullptr;
  decltype(&f0r_update) update = nullptr;
  decltype(&f0r_update2) update2 = nullptr;
  std::vector<int> paramTypes;  // by frei0r index
};

// Function is deduced from the pointer passed in, so the cast always matches the variable that
// receives the address. A missing symbol ends the run, naming the symbol.
template <class Function>
void Resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) Fail(name);
}

// Opened once per process and never closed, as applications keep their modules.
const Module& SharedModule() {
  // A static local is initialised once, on the first input; later inputs reuse the same module,
  // along with any state it keeps between instances.
  static const Module module = [] {
    // The module finds the effect through the environment; an explicit choice is kept.
    setenv("LUMACURVE_PLUGIN", LUMACURVE_PLUGIN_PATH, 0);
    const char* path = std::getenv("LUMACURVE_FREI0R_MODULE");
    void* handle = dlopen(path != nullptr ? path : LUMACURVE_FREI0R_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) Fail(dlerror());
    Module opened;
    decltype(&f0r_init) init = nullptr;
    decltype(&f0r_get_plugin_info) getPluginInfo = nullptr;
    decltype(&f0r_get_param_info) getParamInfo = nullptr;
    Resolve(handle, "f0r_init", init);
    Resolve(handle, "f0r_get_plugin_info", getPluginInfo);
    Resolve(handle, "f0r_get_param_info", getParamInfo);
    Resolve(handle, "f0r_construct", opened.construct);
    Resolve(handle, "f0r_destruct", opened.destruct);
    Resolve(handle, "f0r_set_param_value", opened.setParamValue);
    Resolve(handle, "f0r_get_param_value", opened.getParamValue);
    Resolve(handle, "f0r_update", opened.update);
    Resolve(handle, "f0r_update2", opened.update2);
    // frei0r's f0r_init answers 1 for success, and it has to run before the other calls into the
    // module.
    if (init() != 1) Fail("f0r_init refused");
    f0r_plugin_info_t info{};
    getPluginInfo(&info);
    if (info.num_params <= 0) Fail("the module has no parameters; is the effect loadable?");
    for (int i = 0; i < info.num_params; ++i) {
      // The null name and type -1 are not valid answers, so a parameter that the module leaves
      // unfilled fails the check below.
      f0r_param_info_t param{nullptr, -1, nullptr};
      getParamInfo(&param, i);
      if (param.name == nullptr ||
          (param.type != F0R_PARAM_BOOL && param.type != F0R_PARAM_DOUBLE &&
           param.type != F0R_PARAM_STRING)) {
        Fail("a parameter without a name or of an unexpected type");
      }
      opened.paramTypes.push_back(param.type);
    }
    return opened;
  }();
  return module;
}

// One choice in 16 takes an odd size, the others 1 to 64. A first byte of 16 gives 16 % 16 = 0 and
// so picks from kOdd; an exhausted input reads zeros and gives side 0.
unsigned DecodeSide(ByteReader& in) {
  constexpr unsigned kOdd[] = {0u,          1u << 29,    (1u << 29) + 1u, 0x7FFFFFFFu,
                               0x80000000u, 0xFFFFFFFFu, 65536u,          16385u};
  switch (in.Pick(16)) {
    case 0:
      return kOdd[in.Pick(std::size(kOdd))];
    default:
      return 1 + in.Pick(kMaxSide);
  }
}

// Splits evenly between any bit pattern at all, the listed edge values, and ordinary values in
// 0..1 in steps of 1/255, where byte 255 gives exactly 1.0.
double DecodeDouble(ByteReader& in) {
  constexpr double kSpecials[] = {std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  1e300,
                                  -1e300,
                                  -0.0,
                                  0.0,
                                  0.5,
                                  0x1.fffffffffffffp-2,  // just below 0.5
                                  1.0,
                                  0x1.0000000000001p+0,  // just above 1
                                  -1.0};
  switch (in.Pick(3)) {
    case 0:
      return in.F64();
    case 1:
      return kSpecials[in.Pick(std::size(kSpecials))];
    default:
      return in.U8() / 255.0;
  }
}

// Texts as an application could pass them: choice names and numbers in odd spellings, numbers
// no choice has, arbitrary bytes, and long texts.
std::string DecodeText(ByteReader& in) {
  constexpr const char* kTexts[] = {
      "1",    " 2 ",  "+3",   "3.0",         "1e0",
      "0",    "-1",   "4",    "nan",         "inf",
      "-inf", "2.5",  "",     " \t ",        "99999999999999999999999",
      "0x1",  "None", "luma", "INVERT MASK", "Invert Limit Color\t",
      "1 ",   "++1"};
  switch (in.Pick(4)) {
    case 0:
      return kTexts[in.Pick(std::size(kTexts))];
    case 1: {
      // A long text, optionally ending in a choice number so that trimming is reached.
      const uint32_t length = 1 + in.U8() * 256u + in.U8();
      // Setting the low bit keeps the fill character from being zero, which would end the text at
      // its first character once it is passed as a C string.
      const char fill = in.Pick(2) == 0 ? " \t"[in.Pick(2)] : static_cast<char>(in.U8() | 1);
      std::string text(length, fill);
      if (in.Pick(2) == 0) text += "2";
      return text;
    }
    default: {
      std::string text;
      const uint32_t length = in.U8();
      for (uint32_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(in.U8());
        // The module receives a C string, so nothing after a zero byte would reach it. This also
        // ends the loop when the input runs out, since reads then give zeros.
        if (c == '\0') break;
        text += c;
      }
      return text;
    }
  }
}

// A frame of width x height pixels between guard pixels.
struct GuardedFrame {
  std::vector<uint32_t> memory;
  size_t pixels = 0;

  // A 64 x 64 frame takes 4096 + 32 words. With no pixels the guards alone remain, and data()
  // still points into the vector.
  explicit GuardedFrame(size_t pixelCount)
      : memory(pixelCount + 2 * kGuardPixels, kGuard), pixels(pixelCount) {}

  uint32_t* data() { return memory.data() + kGuardPixels; }

  // Repeats the unread input over the frame without consuming it, so the same bytes are decoded
  // again as later choices. When nothing is left, a byte ramp stands in and avoids a modulo by
  // zero.
  void Fill(ByteReader& in) {
    const uint8_t* bytes = in.rest();
    const size_t count = in.restSize();
    auto* first = reinterpret_cast<uint8_t*>(data());
    for (size_t i = 0; i < pixels * 4; ++i)
      first[i] = count == 0 ? uint8_t(i * 37) : bytes[i % count];
  }

  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuardPixels; ++i) {
      // Walks inwards from both ends at once: i = 0 compares the first and the last word of
      // memory.
      if (memory[i] != kGuard || memory[memory.size() - 1 - i] != kGuard) return false;
    }
    return true;
  }
};

class Session {
 public:
  // Records what the module answers for each parameter before any set. These answers are the
  // expected values that later sets are compared with, so the instance must be freshly
  // constructed.
  Session(const Module& module, f0r_instance_t instance, size_t pixels)
      : module_(module), instance_(instance), pixels_(pixels) {
    const size_t count = module_.paramTypes.size();
    numbers_.resize(count);
    texts_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      if (module_.paramTypes[i] == F0R_PARAM_STRING) {
        texts_[i] = GetText(static_cast<int>(i));
      } else {
        numbers_[i] = GetNumber(static_cast<int>(i));
        // Written as a negated range test so that a NaN default fails too; comparing for < 0 or >
        // 1 would let it through.
        if (!(numbers_[i] >= 0.0 && numbers_[i] <= 1.0)) Fail("a default outside 0..1");
      }
    }
  }

  // Makes one set. One time in eight it goes to an index the module does not have, where the set
  // must be survived and a get must write nothing.
  void SetSome(ByteReader& in) {
    const int count = static_cast<int>(module_.paramTypes.size());
    int index = 0;
    switch (in.Pick(8)) {
      case 0: {
        const int odd[] = {-1, -2, count, count + 1, INT_MAX, INT_MIN};
        index = odd[in.Pick(std::size(odd))];
        break;
      }
      default:
        // The modulo needs a count above zero, which SharedModule has already made sure of.
        index = static_cast<int>(in.Pick(static_cast<uint32_t>(count)));
        break;
    }
    const bool known = index >= 0 && index < count;
    // An unknown index has no declared type, so the input decides which kind of value the pointer
    // leads to.
    const int type = known ? module_.paramTypes[static_cast<size_t>(index)]
                           : (in.Pick(2) == 0 ? F0R_PARAM_DOUBLE : F0R_PARAM_STRING);
    if (in.Pick(16) == 0) {
      // Here the value pointer itself is null; SetText covers the other case, a valid pointer to a
      // null string.
      module_.setParamValue(instance_, nullptr, index);
      if (known && type != F0R_PARAM_STRING &&
          GetNumber(index) != numbers_[static_cast<size_t>(index)]) {
        Fail("a null value changed a number");
      }
    } else if (type == F0R_PARAM_STRING) {
      SetText(in, index, known);
    } else {
      SetNumber(in, index, known);
    }
    if (!known) CheckUnknownGet(index);
  }

  // Renders one frame in one of four ways: into its own buffer and again in place, with a frame
  // missing, through f0r_update2, or plainly. Each call gets the same size the instance was
  // constructed with.
  void Update(ByteReader& in) {
    const double time = DecodeDouble(in);
    const uint32_t mode = in.Pick(4);
    GuardedFrame input(pixels_);
    input.Fill(in);
    GuardedFrame output(pixels_);
    // Copies the guards along with the pixels, so comparing with it also catches writes just
    // outside the input.
    const std::vector<uint32_t> inputBefore = input.memory;
    switch (mode) {
      case 0:
        // In place, the same frame as into a buffer of its own.
        module_.update(instance_, time, input.data(), output.data());
        // This has to come second, because it overwrites the input that the first call reads. The
        // same time goes to both, so the results can be compared word for word.
        module_.update(instance_, time, input.data(), input.data());
        if (!input.GuardsIntact() || !output.GuardsIntact()) {
          Fail("an update wrote outside its frame");
        }
        if (input.memory != output.memory) Fail("an update in place gave other pixels");
        return;
      case 1: {
        const std::vector<uint32_t> outputBefore = output.memory;
        module_.update(instance_, time, nullptr, output.data());
        module_.update(instance_, time, input.data(), nullptr);
        if (output.memory != outputBefore || input.memory != inputBefore) {
          Fail("an update without one of its frames wrote to the other");
        }
        return;
      }
      case 2:
        module_.update2(instance_, time, input.data(), nullptr, nullptr, output.data());
        break;
      default:
        module_.update(instance_, time, input.data(), output.data());
        break;
    }
    if (input.memory != inputBefore) Fail("an update changed its input");
    if (!output.GuardsIntact()) Fail("an update wrote outside the output frame");
  }

 private:
  // frei0r answers doubles and bools in 0..1; NaN is ignored and the rest held to the range.
  void SetNumber(ByteReader& in, int index, bool known) {
    double value = DecodeDouble(in);
    module_.setParamValue(instance_, &value, index);
    if (!known) return;
    const auto at = static_cast<size_t>(index);
    // Works out the answer before asking for it: 1e300 and infinity become 1, -1 becomes 0, and
    // NaN leaves the previous number expected. The comparison is exact, so a module that rounded
    // to float would fail; -0.0 and 0.0 compare equal.
    if (!std::isnan(value)) numbers_[at] = std::clamp(value, 0.0, 1.0);
    if (GetNumber(index) != numbers_[at]) Fail("a number did not come back as set");
  }

  // A text the module answered is one it takes back as the same choice.
  void SetText(ByteReader& in, int index, bool known) {
    if (in.Pick(8) == 0) {
      f0r_param_string none = nullptr;
      module_.setParamValue(instance_, &none, index);
      if (known && GetText(index) != texts_[static_cast<size_t>(index)]) {
        Fail("a null text changed the choice");
      }
      return;
    }
    std::string text = DecodeText(in);
    // f0r_param_string is a pointer to non-const char, hence the named, writable string that lives
    // through the call.
    f0r_param_string value = text.data();
    module_.setParamValue(instance_, &value, index);
    if (!known) return;
    const auto at = static_cast<size_t>(index);
    const std::string answered = GetText(index);
    // Has to run before texts_ is updated, while it still holds the previous answer: setting that
    // same text again must leave the choice alone.
    if (text == texts_[at] && answered != texts_[at]) Fail("the current choice's text changed it");
    // Whether an arbitrary text was taken or ignored is not judged; whatever the module answers
    // becomes the expected text, and it must then survive being set again.
    texts_[at] = answered;
    std::string again = answered;
    value = again.data();
    module_.setParamValue(instance_, &value, index);
    if (GetText(index) != answered) Fail("an answered text did not round trip");
  }

  // Gets go through a buffer with room either side, which must stay as it was.
  template <class Value>
  Value GetGuarded(int index) {
    alignas(8) uint8_t buffer[32];
    std::memset(buffer, kUntouched, sizeof buffer);
    // The value lands at offset 8, so for an 8-byte type bytes 0 to 7 and 16 to 31 must keep their
    // fill. The memcpy below reads it out without aliasing the byte buffer as another type.
    module_.getParamValue(instance_, buffer + 8, index);
    for (size_t i = 0; i < sizeof buffer; ++i) {
      if ((i < 8 || i >= 8 + sizeof(Value)) && buffer[i] != kUntouched) {
        Fail("a get wrote beyond its value");
      }
    }
    Value value;
    std::memcpy(&value, buffer + 8, sizeof value);
    return value;
  }

  double GetNumber(int index) { return GetGuarded<double>(index); }

  std::string GetText(int index) {
    const char* text = GetGuarded<const char*>(index);
    // The long constant is kUntouched in all eight bytes, meaning the get wrote no pointer.
    // Reading through it would crash without a message.
    if (text == nullptr || reinterpret_cast<uintptr_t>(text) == 0xABABABABABABABABu) {
      Fail("a string parameter answered no text");
    }
    return text;
  }

  void CheckUnknownGet(int index) {
    alignas(8) uint8_t buffer[16];
    std::memset(buffer, kUntouched, sizeof buffer);
    module_.getParamValue(instance_, buffer, index);
    for (uint8_t b : buffer) {
      if (b != kUntouched) Fail("a get on an unknown index wrote");
    }
  }

  const Module& module_;
  f0r_instance_t instance_;
  size_t pixels_;
  // Expected answers by frei0r index, parallel to paramTypes: a string parameter uses texts_ and
  // leaves its number at 0, the others use numbers_ and leave their text empty.
  std::vector<double> numbers_;
  std::vector<std::string> texts_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Module& module = SharedModule();
  ByteReader in(data, size);
  const unsigned width = DecodeSide(in);
  const unsigned height = DecodeSide(in);
  f0r_instance_t instance = module.construct(width, height);
  // Only small sizes must be accepted. For the others a null instance is a valid answer and ends
  // the case.
  const bool small = width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
  if (instance == nullptr) {
    if (small) Fail("f0r_construct refused a small frame size");
    return 0;
  }
  // A huge instance takes its parameters, but no frame of its size is made here.
  const uint64_t pixels = uint64_t{width} * height;
  const bool renderable = pixels <= kMaxFramePixels;
  Session session(module, instance, renderable ? static_cast<size_t>(pixels) : 0);
  const uint32_t steps = 1 + in.Pick(32);
  for (uint32_t step = 0; step < steps; ++step) {
    // The byte for this choice is read only when frames can be made, so the same input decodes
    // differently for a huge instance.
    if (renderable && in.Pick(8) == 0) {
      session.Update(in);
    } else {
      session.SetSome(in);
    }
  }
  // Renders once more so that sets made after the last frame also reach the renderer.
  if (renderable) session.Update(in);
  // The session is still in scope here, but its destructor makes no module calls, so the instance
  // can go first.
  module.destruct(instance);
  return 0;
}
