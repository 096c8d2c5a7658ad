// Helpers for the media tests: shell commands (ffmpeg, ffprobe, pipes into lumacurve) run in the
// test's own directory, and the effect's settings every media test renders with.
#pragma once

#include <string>
#include <vector>

#include "cli_test_support.h"

namespace media_test {

// Runs command with /bin/sh in directory, LUMACURVE_PLUGIN unset; "$LC" names build/lumacurve.
cli_test::RunResult Shell(const std::string& directory, const std::string& command);

// A curve that lifts the mid-tones, limited to saturated pixels and softened, so that the whole
// frame and every stage of the effect take part.
extern const std::string kEffectArgs;
extern const cli_test::IndexValues kEffectValues;

// The lines of text, without their ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace media_test
