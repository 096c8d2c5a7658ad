// The split view: how much of the frame the renderer processes, and what the host copies instead.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>

#include <cstdint>

struct SplitView {
  int32_t sourceWidth;
  int32_t sourceHeight;
  int32_t destinationWidth;
  int32_t destinationHeight;
  bool copyRest;    // the host copies copyRect of the input into the output
  VXRect copyRect;  // used as both the source and the destination rectangle
};

// A double truncated toward zero into 32 bits; out-of-range values saturate and NaN gives 0.
int32_t TruncateToInt32(double value);

// The extents to render and the rectangle to copy for these parameter values. With the split view
// off the frames are rendered whole. The split line is kept within the input frame whatever the
// percentage, and the destination's extent within the output frame.
SplitView ComputeSplitView(VXParam* const* params, const VXFrame& input, const VXFrame& output);
