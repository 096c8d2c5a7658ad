// Row conversions through the host's conversion service, one row per call.
#include "render/pixel_row_conversion.h"

#include <vxfx/vxfx_pixel_service.h>

namespace {
// The service's stride 0 means packed rows; the pipeline always converts one row of 4 channels.
constexpr int32_t kPackedRows = 0;
constexpr int32_t kOneRow = 1;
constexpr int32_t kChannels = 4;
}  // namespace

bool ConvertRowToWorkingFormat(const void* row, PixelFormat format, float* workingRow,
                               int32_t width) {
  return PixelConvert(row, kPackedRows, MapHostPixelFormat(format), workingRow, kPackedRows,
                      VX_SERVICE_FORMAT_WORKING, width, kOneRow, kChannels) == 0;
}

bool ConvertRowFromWorkingFormat(const float* workingRow, void* row, PixelFormat format,
                                 int32_t width) {
  return PixelConvert(workingRow, kPackedRows, VX_SERVICE_FORMAT_WORKING, row, kPackedRows,
                      MapHostPixelFormat(format), width, kOneRow, kChannels) == 0;
}
