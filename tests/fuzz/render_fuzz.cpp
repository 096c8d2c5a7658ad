// Fuzz target: one render through hostkit and the built LumaCurve.so with whatever the input
// decodes to: raw parameter values (NaN, infinities, huge, out of range, popups beyond their
// choices), frame sizes down to 1x1, padded and bottom-up rows, a destination of another size,
// any two of the eight formats, any pixel bytes, and odd host scale factors. Every buffer has
// guard bytes around it; the render must leave the input, the guards and the row padding as
// they were, or the target aborts.
#include <hostkit/hostkit.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "shared_host.h"

namespace {

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xCD;
constexpr int32_t kMaxSide = 48;

double SpecialValue(uint32_t which) {
  constexpr double kSpecials[] = {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e30,
                                  -1e30,
                                  0.0,
                                  -0.0,
                                  1e-40,
                                  std::numeric_limits<double>::max(),
                                  255.0,
                                  100.0,
                                  50.0,
                                  3.0,
                                  2.0,
                                  1.0,
                                  -100.0};
  return kSpecials[which % std::size(kSpecials)];
}

float SpecialSample(uint32_t which) {
  constexpr float kSpecials[] = {std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::denorm_min(),
                                 1e-39f,
                                 3.4e38f,
                                 -3.4e38f,
                                 1e30f,
                                 -0.0f,
                                 1.0f,
                                 0.5f,
                                 -0.5f};
  return kSpecials[which % std::size(kSpecials)];
}

// Raw values, as a host that sends whatever its project holds would hand them over.
void DecodeValues(ByteReader& in, const hostkit::ParamModel& model, hostkit::ParamValues& values) {
  values = hostkit::DefaultParamValues(model);
  const uint32_t writes = in.Pick(24);
  for (uint32_t i = 0; i < writes; ++i) {
    const size_t index = 1 + in.Pick(static_cast<uint32_t>(values.values.size() - 1));
    switch (in.Pick(3)) {
      case 0:
        values.values[index] = in.F64();
        break;
      case 1:
        values.values[index] = SpecialValue(in.U8());
        break;
      default:
        values.values[index] = static_cast<double>(static_cast<int32_t>(in.U8()) - 64);
        break;
    }
  }
}

VXRational DecodeFactor(ByteReader& in) {
  switch (in.Pick(4)) {
    case 0:
      return {1, 1};
    case 1:
      return {static_cast<int32_t>(in.U32()), in.U32()};
    case 2:
      return {1, 1 + in.Pick(8)};
    default:
      return {static_cast<int32_t>(in.Pick(5)) - 2, in.Pick(3)};
  }
}

// A frame over memory of our own: guard bytes before and after, every row padded by padding
// bytes, top-down or bottom-up.
struct GuardedFrame {
  std::vector<uint8_t> memory;
  hostkit::Frame frame = hostkit::Frame(VX_PIXEL_FORMAT_BGRA_8U, 0, 0);
  size_t pitch = 0;
  size_t rowData = 0;

  GuardedFrame(uint32_t format, int32_t width, int32_t height, size_t padding, bool bottomUp) {
    rowData = static_cast<size_t>(width) * hostkit::BytesPerPixel(format);
    pitch = rowData + padding;
    memory.assign(kGuardBytes * 2 + pitch * static_cast<size_t>(height), kGuard);
    uint8_t* first = memory.data() + kGuardBytes;
    uint8_t* row0 = bottomUp ? first + pitch * static_cast<size_t>(height - 1) : first;
    const int32_t rowBytes = static_cast<int32_t>(bottomUp ? -static_cast<int64_t>(pitch) : pitch);
    frame = hostkit::Frame::Wrap(format, width, height, row0, rowBytes);
  }

  // Pixel data from the input's remaining bytes, cycled, with special floats sprinkled in.
  void Fill(ByteReader& in, bool floats) {
    const uint8_t* bytes = in.rest();
    const size_t count = in.restSize();
    for (int32_t y = 0; y < frame.height(); ++y) {
      uint8_t* row = reinterpret_cast<uint8_t*>(frame.Row(y));
      for (size_t i = 0; i < rowData; ++i) {
        row[i] =
            count == 0 ? uint8_t(i * 31 + size_t(y)) : bytes[(size_t(y) * rowData + i) % count];
      }
      if (floats && count > 0) {
        auto* samples = reinterpret_cast<float*>(row);
        for (size_t i = 0; i < rowData / 4; ++i) {
          const uint8_t b = bytes[(size_t(y) * 7 + i) % count];
          if (b >= 0xF0) samples[i] = SpecialSample(b);
        }
      }
    }
  }

  // True when nothing but the pixel data of the rows changed since snapshot.
  bool OnlyPixelsChanged(const std::vector<uint8_t>& snapshot) const {
    const uint8_t* first = memory.data() + kGuardBytes;
    for (size_t i = 0; i < kGuardBytes; ++i) {
      if (memory[i] != snapshot[i] || memory[memory.size() - 1 - i] != snapshot[i]) return false;
    }
    for (size_t r = 0; r < static_cast<size_t>(frame.height()); ++r) {
      for (size_t i = rowData; i < pitch; ++i) {
        if (first[r * pitch + i] != snapshot[kGuardBytes + r * pitch + i]) return false;
      }
    }
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hostkit::Host& host = SharedHost();
  ByteReader in(data, size);

  hostkit::ParamValues values;
  DecodeValues(in, host.params(), values);
  const uint32_t inputFormat = hostkit::kPixelFormats[in.Pick(8)];
  const uint32_t outputFormat = in.Pick(4) == 0 ? inputFormat : hostkit::kPixelFormats[in.Pick(8)];
  const int32_t width = 1 + static_cast<int32_t>(in.Pick(kMaxSide));
  const int32_t height = 1 + static_cast<int32_t>(in.Pick(kMaxSide));
  const bool sameSize = in.Pick(2) == 0;
  const int32_t outWidth = sameSize ? width : 1 + static_cast<int32_t>(in.Pick(kMaxSide));
  const int32_t outHeight = sameSize ? height : 1 + static_cast<int32_t>(in.Pick(kMaxSide));
  const size_t inPadding = in.Pick(4) * 12;
  const size_t outPadding = in.Pick(4) * 20;
  const bool inBottomUp = in.Pick(2) == 1;
  const bool outBottomUp = in.Pick(2) == 1;
  hostkit::RenderOptions options;
  options.downsampleX = DecodeFactor(in);
  options.downsampleY = DecodeFactor(in);
  options.pixelAspectRatio = DecodeFactor(in);

  GuardedFrame input(inputFormat, width, height, inPadding, inBottomUp);
  input.Fill(in, hostkit::BytesPerPixel(inputFormat) == 16);
  GuardedFrame output(outputFormat, outWidth, outHeight, outPadding, outBottomUp);
  const std::vector<uint8_t> inputBefore = input.memory;
  const std::vector<uint8_t> outputBefore = output.memory;

  host.Render(input.frame, output.frame, options, values);

  if (input.memory != inputBefore) std::abort();
  if (!output.OnlyPixelsChanged(outputBefore)) std::abort();
  return 0;
}
