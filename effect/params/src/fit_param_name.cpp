// Fitting a looked-up text into the 32-byte name field of a parameter definition.
#include "params/fit_param_name.h"

#include <vxfx/vxfx_core.h>

namespace {

constexpr size_t kMaxNameBytes = VX_NAME_SIZE - 1;
// A UTF-8 character is at most four bytes: a lead byte and up to three continuation bytes.
constexpr size_t kMaxContinuationBytes = 3;

constexpr bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

size_t FitParamNameLength(std::string_view text) {
  if (text.size() <= kMaxNameBytes) return text.size();
  // The first byte left out must start a character; back off over the one it continues.
  size_t keep = kMaxNameBytes;
  while (keep > kMaxNameBytes - kMaxContinuationBytes && IsContinuationByte(text[keep])) --keep;
  // More continuation bytes than a character holds: not UTF-8, so cut at the byte limit.
  return IsContinuationByte(text[keep]) ? kMaxNameBytes : keep;
}
