// Test stand-in for the conversion service's transient blocks: counts loans and returns, records
// the sizes asked for and can refuse a loan.
#pragma once

#include <cstdint>
#include <vector>

struct TransientBlockLedger {
  bool refuse = false;          // every loan fails while set
  int loans = 0;                // blocks lent
  int returns = 0;              // blocks given back
  std::vector<uint64_t> sizes;  // byte counts asked for, including refused ones
};

// The ledger of this test process; Reset() clears it between tests.
TransientBlockLedger& TransientBlocks();
void ResetTransientBlocks();
