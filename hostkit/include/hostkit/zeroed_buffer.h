// Zero-filled memory for frames and handle blocks. Large blocks come straight from the kernel,
// zero already and on transparent huge pages where the system offers them, so a frame costs no
// clearing pass of its own and few page faults when it is first written.
#pragma once

#include <cstddef>

namespace hostkit {

class ZeroedBuffer {
 public:
  ZeroedBuffer() = default;
  // Throws std::bad_alloc when the memory cannot be had.
  explicit ZeroedBuffer(size_t size);
  ZeroedBuffer(const ZeroedBuffer&) = delete;
  ZeroedBuffer& operator=(const ZeroedBuffer&) = delete;
  ZeroedBuffer(ZeroedBuffer&& other) noexcept;
  ZeroedBuffer& operator=(ZeroedBuffer&& other) noexcept;
  ~ZeroedBuffer();

  std::byte* data() { return data_; }
  const std::byte* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void Release() noexcept;

  std::byte* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace hostkit
