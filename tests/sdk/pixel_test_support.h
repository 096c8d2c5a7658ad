// Helpers for the conversion-service tests: the eight formats as the tests see them, and packing
// of single pixels to and from their stored bytes.
#pragma once

#include <vxfx/vxfx_pixel_service.h>
#include <vxfx/vxfx_suites.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Runs single pixels through PixelConvert so that tests can compare plain numbers instead of
// bytes. A table entry supplies the service code and sample type; ConvertPixel packs four doubles
// into a source buffer by that type, converts, and unpacks the destination by the target's type.
// Samples are stored levels, not normalised values, so full scale is 255, 65535 or 1.0 depending
// on the format.
enum class Sample { kFloat, kU16, kU8 };

struct TestFormat {
  const char* name;  // the host code's four characters
  uint32_t hostCode;
  uint32_t serviceCode;
  Sample sample;
};

// The working format must stay first: the round-trip tests take entry 0 as the working format, and
// FormatNamed falls back to it.
inline constexpr std::array<TestFormat, 8> kTestFormats = {{
    {"VUya", VX_PIXEL_FORMAT_VUYA_601_32F, VX_SERVICE_FORMAT_WORKING, Sample::kFloat},
    {"BGra", VX_PIXEL_FORMAT_BGRA_32F, VX_SERVICE_FORMAT_BGRA_32F, Sample::kFloat},
    {"Bgra", VX_PIXEL_FORMAT_BGRA_16U, VX_SERVICE_FORMAT_BGRA_16U, Sample::kU16},
    {"bgra", VX_PIXEL_FORMAT_BGRA_8U, VX_SERVICE_FORMAT_BGRA_8U, Sample::kU8},
    {"Vuya", VX_PIXEL_FORMAT_VUYA_601_16U, VX_SERVICE_FORMAT_VUYA_601_16U, Sample::kU16},
    {"vuya", VX_PIXEL_FORMAT_VUYA_601_8U, VX_SERVICE_FORMAT_VUYA_601_8U, Sample::kU8},
    {"vUYa", VX_PIXEL_FORMAT_VUYA_709_8U, VX_SERVICE_FORMAT_VUYA_709_8U, Sample::kU8},
    {"VUYA", VX_PIXEL_FORMAT_VUYA_709_32F, VX_SERVICE_FORMAT_VUYA_709_32F, Sample::kFloat},
}};

inline const TestFormat& FormatNamed(const std::string& name) {
  for (const TestFormat& format : kTestFormats) {
    // Case matters, since "vuya", "Vuya", "vUYa" and "VUYA" are four different formats.
    if (name == format.name) return format;
  }
  // An unknown name yields the working format rather than an error, so a misspelt name does not
  // fail here.
  return kTestFormats[0];
}

inline size_t BytesPerSample(Sample sample) {
  return sample == Sample::kFloat ? 4 : sample == Sample::kU16 ? 2 : 1;
}

inline size_t BytesPerPixel(const TestFormat& format) { return 4 * BytesPerSample(format.sample); }

// A pixel's four samples in memory order, as stored values (levels for integer formats).
using Samples = std::array<double, 4>;

inline void StorePixel(const TestFormat& format, const Samples& samples, unsigned char* bytes) {
  for (size_t i = 0; i < 4; ++i) {
    if (format.sample == Sample::kFloat) {
      const float value = static_cast<float>(samples[i]);
      std::memcpy(bytes + 4 * i, &value, 4);
    } else if (format.sample == Sample::kU16) {
      // The cast drops any fraction, so 254.9 is stored as 254; integer samples must already lie
      // within the type's range.
      const uint16_t value = static_cast<uint16_t>(samples[i]);
      std::memcpy(bytes + 2 * i, &value, 2);
    } else {
      bytes[i] = static_cast<unsigned char>(samples[i]);
    }
  }
}

inline Samples LoadPixel(const TestFormat& format, const unsigned char* bytes) {
  Samples samples{};
  for (size_t i = 0; i < 4; ++i) {
    if (format.sample == Sample::kFloat) {
      float value;
      std::memcpy(&value, bytes + 4 * i, 4);
      // Widening to double is exact for all three sample types, which lets tests compare integer
      // levels with plain equality.
      samples[i] = value;
    } else if (format.sample == Sample::kU16) {
      uint16_t value;
      std::memcpy(&value, bytes + 2 * i, 2);
      samples[i] = value;
    } else {
      samples[i] = bytes[i];
    }
  }
  return samples;
}

// Converts one pixel; the result code goes to *result when asked for.
inline Samples ConvertPixel(const TestFormat& from, const Samples& in, const TestFormat& to,
                            int32_t* result = nullptr) {
  std::vector<unsigned char> source(BytesPerPixel(from));
  // The buffer starts zeroed, so bytes the conversion leaves unwritten read back as 0.
  std::vector<unsigned char> destination(BytesPerPixel(to));
  StorePixel(from, in, source.data());
  const int32_t code = PixelConvert(source.data(), 0, from.serviceCode, destination.data(), 0,
                                    to.serviceCode, 1, 1, 4);
  // Callers that pass no result pointer get no sign of a failure beyond the returned samples.
  if (result != nullptr) *result = code;
  return LoadPixel(to, destination.data());
}

inline std::string Describe(const Samples& s) {
  return "(" + std::to_string(s[0]) + ", " + std::to_string(s[1]) + ", " + std::to_string(s[2]) +
         ", " + std::to_string(s[3]) + ")";
}
