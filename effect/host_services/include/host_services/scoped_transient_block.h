// Scoped owner of a block lent by the conversion service: the block goes back to the service when
// the owner is released or leaves its scope, on every way out of the call that took it.
#pragma once

#include <vxfx/vxfx_pixel_service.h>

#include <cstdint>
#include <utility>

class ScopedTransientBlock {
 public:
  ScopedTransientBlock() = default;
  // Borrows byteCount bytes at once; pointer() is null when the service cannot lend them.
  explicit ScopedTransientBlock(uint64_t byteCount) { Allocate(byteCount); }
  ~ScopedTransientBlock() { Release(); }

  ScopedTransientBlock(const ScopedTransientBlock&) = delete;
  ScopedTransientBlock& operator=(const ScopedTransientBlock&) = delete;
  ScopedTransientBlock(ScopedTransientBlock&& other) noexcept
      : handle_(std::exchange(other.handle_, 0)),
        pointer_(std::exchange(other.pointer_, nullptr)),
        releaseValue_(std::exchange(other.releaseValue_, 0)) {}
  ScopedTransientBlock& operator=(ScopedTransientBlock&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, 0);
      pointer_ = std::exchange(other.pointer_, nullptr);
      releaseValue_ = std::exchange(other.releaseValue_, 0);
    }
    return *this;
  }

  // Gives back any block held, then borrows a new one; returns its pointer or null.
  void* Allocate(uint64_t byteCount) {
    Release();
    pointer_ = AllocateTransientBlock(byteCount, &handle_, &releaseValue_);
    return pointer_;
  }

  // Returns the block to the service if one was lent; afterwards the owner holds nothing.
  void Release() {
    if (handle_ != 0) FreeTransientBlock(handle_, releaseValue_);
    handle_ = 0;
    pointer_ = nullptr;
    releaseValue_ = 0;
  }

  void* pointer() const { return pointer_; }
  uint64_t handle() const { return handle_; }
  uint64_t releaseValue() const { return releaseValue_; }

 private:
  uint64_t handle_ = 0;
  void* pointer_ = nullptr;
  uint64_t releaseValue_ = 0;
};
