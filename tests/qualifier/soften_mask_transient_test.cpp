// The soften filter's work area: on the stack up to 262,144 bytes, borrowed above, and an
// unblurred copy when the loan is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fake_transient_block.h"
#include "qualifier/soften_mask.h"

namespace {

// (3L + 16) cells of 4 bytes: L = 21,840 is exactly 262,144 bytes.
constexpr int32_t kLongestStackLine = 21840;

// The fake's counters and refusal flag are shared between tests, so they are reset on both sides
// of each one; a refusal left set would reach the next test.
class SoftenMaskWorkArea : public testing::Test {
 protected:
  void SetUp() override { ResetTransientBlocks(); }
  void TearDown() override { ResetTransientBlocks(); }
};

// An impulse in the middle of a line of length n, along a row or a column.
struct ImpulseLine {
  int32_t width, height;
  std::vector<float> source, destination;

  ImpulseLine(int32_t n, bool alongRow)
      : width(alongRow ? n : 1),
        height(alongRow ? 1 : n),
        source(static_cast<size_t>(n), 0.0f),
        destination(static_cast<size_t>(n), -1.0f) {
    source[static_cast<size_t>(n / 2)] = 1.0f;
  }
  // A column has width 1 and so a stride of 4 bytes. The direction follows from the width, so a
  // row needs n above 1.
  void Soften(double sigma) {
    SoftenMask(source.data(), width * 4, destination.data(), width * 4, width, height, sigma,
               width > 1 ? kSoftenRows : kSoftenColumns);
  }
};

TEST_F(SoftenMaskWorkArea, StaysOnTheStackUpToTheLimit) {
  for (const bool alongRow : {true, false}) {
    ImpulseLine line(kLongestStackLine, alongRow);
    line.Soften(1.0);
    EXPECT_NEAR(line.destination[kLongestStackLine / 2], 0.396485f, 1e-6f);
  }
  // A refused request is listed in sizes too, so an empty list means that no block was even asked
  // for.
  EXPECT_TRUE(TransientBlocks().sizes.empty());
}

TEST_F(SoftenMaskWorkArea, BorrowsAboveTheLimitAndGivesItBack) {
  // One more sample needs (3 * 21,841 + 16) * 4 = 262,156 bytes, 12 above the limit.
  const int32_t n = kLongestStackLine + 1;
  for (const bool alongRow : {true, false}) {
    SCOPED_TRACE(alongRow ? "row" : "column");
    // Each pass expects exactly one loan, so the counts must restart.
    ResetTransientBlocks();
    ImpulseLine line(n, alongRow);
    line.Soften(1.0);
    EXPECT_EQ(TransientBlocks().loans, 1);
    EXPECT_EQ(TransientBlocks().returns, 1);
    EXPECT_EQ(TransientBlocks().sizes, std::vector<uint64_t>{(3ull * n + 16) * 4});
    EXPECT_NEAR(line.destination[static_cast<size_t>(n / 2)], 0.396485f, 1e-6f);
    EXPECT_NEAR(line.destination[static_cast<size_t>(n / 2 + 1)], 0.244289f, 1e-6f);
    EXPECT_EQ(line.source[static_cast<size_t>(n / 2)], 1.0f);
  }
}

TEST_F(SoftenMaskWorkArea, RefusedLoanCopiesTheMaskUnblurred) {
  TransientBlocks().refuse = true;
  ImpulseLine line(kLongestStackLine + 1, true);
  // A real blur at this sigma would spread the impulse, so the equality below can only come from a
  // copy.
  line.Soften(14.1);
  EXPECT_EQ(TransientBlocks().sizes.size(), 1u);
  EXPECT_EQ(TransientBlocks().loans, 0);
  // Nothing was lent, so nothing may be given back.
  EXPECT_EQ(TransientBlocks().returns, 0);
  EXPECT_EQ(line.destination, line.source);
}

TEST_F(SoftenMaskWorkArea, CopyPathNeedsNoWorkArea) {
  // The line is too long for the stack, so reserving a work area before choosing the copy path
  // would show in sizes.
  ImpulseLine line(kLongestStackLine + 100, true);
  line.Soften(0.0);
  EXPECT_TRUE(TransientBlocks().sizes.empty());
  EXPECT_EQ(line.destination, line.source);
}

}  // namespace
