// Test stand-in for AllocateTransientBlock and FreeTransientBlock with a ledger.
#include "fake_transient_block.h"

#include <vxfx/vxfx_pixel_service.h>

#include <cstdlib>

// Lends plain malloc blocks and counts them in one process-wide ledger, which a reset replaces
// with a fresh one.
TransientBlockLedger& TransientBlocks() {
  static TransientBlockLedger ledger;
  return ledger;
}

void ResetTransientBlocks() { TransientBlocks() = TransientBlockLedger{}; }

extern "C" void* AllocateTransientBlock(uint64_t byteCount, uint64_t* handle,
                                        uint64_t* releaseValue) {
  auto& ledger = TransientBlocks();
  ledger.sizes.push_back(byteCount);
  *handle = 0;
  *releaseValue = 0;
  // The size is recorded and both outputs are zeroed before a refusal.
  if (ledger.refuse) return nullptr;
  void* block = std::malloc(static_cast<size_t>(byteCount));
  if (block == nullptr) return nullptr;
  ++ledger.loans;
  *handle = reinterpret_cast<uintptr_t>(block);
  *releaseValue = 7;
  return block;
}

extern "C" void FreeTransientBlock(uint64_t handle, uint64_t releaseValue) {
  auto& ledger = TransientBlocks();
  // Only the value a granted loan hands out counts as a return; handle 0 frees null, which does
  // nothing.
  if (releaseValue == 7) ++ledger.returns;
  std::free(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
}
