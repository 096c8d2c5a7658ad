// Reads a fuzzer's input as a stream of small decisions; past the end every read gives zeros, so
// any input, however short, decodes to a complete case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }

  uint32_t U32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{U8()} << (8 * i);
    return value;
  }

  double F64() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t{U8()} << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A choice among count alternatives.
  uint32_t Pick(uint32_t count) { return count == 0 ? 0 : U8() % count; }

  // What is left, for pixel data.
  const uint8_t* rest() const { return data_ + at_; }
  size_t restSize() const { return size_ - (at_ < size_ ? at_ : size_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};
