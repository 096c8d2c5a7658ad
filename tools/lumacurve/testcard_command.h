// "lumacurve testcard OUTPUT [--size WxH]": writes the test card.
#pragma once

#include <string>

#include "option_values.h"

namespace lumacurve {

// 16-bit for TIFF, float for OpenEXR and other float formats, else 8-bit; no alpha.
void RunTestcardCommand(const std::string& outputPath, FrameSize size);

}  // namespace lumacurve
