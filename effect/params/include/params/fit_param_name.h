// Fitting a looked-up text into the 32-byte name field of a parameter definition.
#pragma once

#include <cstddef>
#include <string_view>

// The number of leading bytes of text to keep: all of it when it fits in 31 bytes, otherwise at
// most 31, ending on a UTF-8 character boundary so that no character is split.
size_t FitParamNameLength(std::string_view text);
