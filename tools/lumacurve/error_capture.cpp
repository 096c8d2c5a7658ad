// Standard error moved onto a memfd and back, under one process-wide lock.
#include "error_capture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <mutex>

namespace lumacurve {
namespace {

// Recursive, as a capture's own thread may write a message while the capture lasts.
std::recursive_mutex& CaptureLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

StandardErrorCapture::StandardErrorCapture(bool active) : active_(active) {
  if (!active_) return;
  CaptureLock().lock();
  std::fflush(stderr);
  std::cerr.flush();
  captureFile_ = memfd_create("lumacurve-stderr", MFD_CLOEXEC);
  if (captureFile_ >= 0) savedError_ = dup(STDERR_FILENO);
  if (savedError_ < 0 || dup2(captureFile_, STDERR_FILENO) < 0) {
    // Without a capture the library's words simply stay on standard error.
    if (savedError_ >= 0) close(savedError_);
    if (captureFile_ >= 0) close(captureFile_);
    savedError_ = -1;
    captureFile_ = -1;
  }
}

std::string StandardErrorCapture::Release() {
  std::string text;
  if (captureFile_ < 0) return text;
  std::fflush(stderr);
  std::cerr.flush();
  dup2(savedError_, STDERR_FILENO);
  close(savedError_);
  savedError_ = -1;
  char buffer[4096];
  ssize_t got = 0;
  off_t offset = 0;
  while ((got = pread(captureFile_, buffer, sizeof buffer, offset)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
    offset += got;
  }
  close(captureFile_);
  captureFile_ = -1;
  return text;
}

StandardErrorCapture::~StandardErrorCapture() {
  if (captureFile_ >= 0) {
    const std::string text = Release();
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
  }
  if (active_) CaptureLock().unlock();
}

StandardErrorLine::~StandardErrorLine() {
  const std::lock_guard lock(CaptureLock());
  std::cerr << str() << std::flush;
}

}  // namespace lumacurve
