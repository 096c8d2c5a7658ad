// An effect library whose set-up succeeds and whose every render scribbles over the output and
// then fails, so that the module's pass-through has a partly written frame to put right.
#include <vxfx/vxfx_core.h>

#include <cstdint>
#include <cstring>

#include "property_list_bytes.h"

__attribute__((section(".rsrc.PIPL.16000"), used)) constexpr std::array<uint8_t, 354>
    kPropertyList = hostkit_test::BuildPropertyList().bytes;

extern "C" __attribute__((visibility("default"))) VXErr EffectMain(int32_t command, VXInData*,
                                                                   VXOutData*, VXParam**,
                                                                   VXFrame* output, void*) {
  if (command != VX_CMD_RENDER) return VX_ERR_NONE;
  if (output != nullptr && output->pixels != nullptr && output->rowBytes > 0) {
    auto* row = static_cast<uint8_t*>(output->pixels);
    for (int32_t y = 0; y < output->height; ++y, row += output->rowBytes) {
      std::memset(row, 0x5A, static_cast<size_t>(output->width) * 4);
    }
  }
  return VX_ERR_BAD_PIXEL_FORMAT;
}
