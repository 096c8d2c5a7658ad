// Zero-filled blocks: small ones from the heap, large ones mapped from the kernel.
#include <hostkit/zeroed_buffer.h>
#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace hostkit {
namespace {

// Below this the heap is as quick and a mapping would waste most of a huge page.
constexpr size_t kMappedFrom = size_t{1} << 21;

}  // namespace

ZeroedBuffer::ZeroedBuffer(size_t size) : size_(size) {
  if (size >= kMappedFrom) {
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Advice only: without huge pages the block is the same, in small pages.
    madvise(block, size, MADV_HUGEPAGE);
    data_ = static_cast<std::byte*>(block);
    return;
  }
  data_ = static_cast<std::byte*>(std::calloc(size > 0 ? size : 1, 1));
  if (data_ == nullptr) throw std::bad_alloc();
}

ZeroedBuffer::ZeroedBuffer(ZeroedBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedBuffer& ZeroedBuffer::operator=(ZeroedBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

ZeroedBuffer::~ZeroedBuffer() { Release(); }

void ZeroedBuffer::Release() noexcept {
  if (data_ == nullptr) return;
  // The size alone tells which way the block came.
  if (size_ >= kMappedFrom) {
    munmap(data_, size_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
}

}  // namespace hostkit
