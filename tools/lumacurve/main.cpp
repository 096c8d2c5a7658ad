// lumacurve: the command line of the reference host. Parses the arguments, runs one subcommand,
// and turns every failure into one line on standard error and a non-zero exit status.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "effect_host.h"
#include "help_texts.h"
#include "info_command.h"
#include "option_values.h"
#include "params_command.h"
#include "plugin_location.h"
#include "preset_commands.h"
#include "render_command.h"
#include "testcard_command.h"

namespace {

// Used for whatever fails once a command has started, which includes option texts that are only
// parsed then: a bad --size for testcard ends with 1, not 2.
constexpr int kFailed = 1;
// Covers what the argument parser itself rejects, and a command line that names no command.
constexpr int kUsageError = 2;

// Takes its own copy to edit, so the caller's message stays as it was: "a\nb" is printed as
// "lumacurve: a b". Messages from libraries may span several lines, which would otherwise break
// the one line per failure that main promises.
void ReportError(const std::string& what) {
  std::string line = what;
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::cerr << "lumacurve: " << line << '\n';
}

// Copies an optional option's value into the request only when it was given, so that an empty
// value is checked like any other.
void TakeIfGiven(const CLI::Option* option, const std::string& value,
                 std::optional<std::string>& target) {
  // count() tells how often the option appeared, so an explicitly empty value still counts as
  // given. When it did not appear, target keeps whatever the request was initialised with.
  if (option->count() > 0) target = value;
}

}  // namespace

// The options are bound by reference to the local variables below, which app.parse() fills. They
// must therefore stay in scope until the parse is done, and none of them holds a user's value
// before it.
int main(int argc, char** argv) {
  // Past a file size limit a write then fails with EFBIG and is reported like a full disk,
  // instead of the signal ending the process with its temporary file left behind.
  signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"Renders pictures through the Luma Curve video effect.", "lumacurve"};
  // Lets a subcommand pass an option it does not know up to the app, so "lumacurve info --plugin
  // X" works as well as "lumacurve --plugin X info". Subcommands inherit this setting when they
  // are created, so it has to come before the first add_subcommand call.
  app.fallthrough();
  // At most one subcommand; none is reported after parsing, so that a misspelt one is named.
  app.require_subcommand(0, 1);
  std::string pluginOption;
  app.add_option("--plugin", pluginOption,
                 "The effect library (default: $LUMACURVE_PLUGIN, else LumaCurve.so beside "
                 "this program, else ../lib/lumacurve/LumaCurve.so from it)");

  CLI::App* info = app.add_subcommand("info", "What the property list and global set-up declare");
  bool infoJson = false;
  info->add_flag("--json", infoJson, "One JSON object");

  CLI::App* params = app.add_subcommand("params", "The parameters, one row each");
  bool paramsJson = false;
  params->add_flag("--json", paramsJson, "A JSON array, one object per parameter");

  CLI::App* render = app.add_subcommand(
      "render",
      "Render a picture, a numbered sequence (name.%04d.exr, name.#.exr), a video file or raw "
      "frames on standard input (-)");
  // Input, output, settings and the plain flags are bound straight to the request. The options
  // whose absence matters are parsed into the locals below and copied over after parsing, only if
  // they were given; a new option of that kind needs its Option pointer kept and a matching line
  // in the render branch.
  lumacurve::RenderRequest request;
  std::string preset, downsample, pixelAspect, depth, rawSize, pixelFormat, frames, codec, pixFmt,
      frameRate;
  // These zeros, like the one for jobs, are not defaults: they reach the request only when the
  // option was given.
  double quality = 0, crf = 0;
  int jobs = 0;
  // Positional arguments are filled in the order they are added, so INPUT has to be registered
  // before OUTPUT. Being required applies only when render is the command chosen.
  render->add_option("INPUT", request.input, "Picture, frame pattern, video file, .raw frame or -")
      ->required();
  render->footer(std::string(lumacurve::kPixelFormatHelp) + "\n" + lumacurve::kHueUnitsHelp);
  render
      ->add_option("OUTPUT", request.output, "Picture, frame pattern, video file, .raw frame or -")
      ->required();
  const CLI::Option* pixelFormatOption = render->add_option(
      "--pixel-format", pixelFormat,
      "Format frames are handed to the effect in (BGra Bgra bgra VUya vUYa Vuya vuya VUYA; "
      "default VUya, for a video the one that keeps its depth and matrix)");
  // An option bound to a vector would otherwise take all the plain words after it: in "--set a=1
  // in.png out.png" both file names would become settings and INPUT and OUTPUT would be missing.
  // With this, each --set takes exactly one value.
  render->add_option("--set", request.settings, "KEY=VALUE, repeatable; wins over the preset")
      ->allow_extra_args(false);
  const CLI::Option* presetOption = render->add_option(
      "--preset", preset,
      "JSON file {\"parameters\": {KEY: VALUE}, \"keyframes\": {KEY: {FRAME: VALUE}}}, or "
      ".acv");
  const CLI::Option* downsampleOption = render->add_option(
      "--downsample", downsample,
      "Render the proxy a host would: the input scaled by the factors X/Y,X/Y (1/1,1/1; "
      "OpenImageIO's resize for pictures and raw frames, libswscale for video), the output at "
      "that size");
  const CLI::Option* aspectOption = render->add_option(
      "--pixel-aspect", pixelAspect, "Pixel aspect ratio N/D (1/1; a video's own by default)");
  const CLI::Option* depthOption =
      render->add_option("--depth", depth, "Output depth 8, 16 or float (default: the input's)");
  const CLI::Option* rawSizeOption =
      render->add_option("--raw-size", rawSize, "Size WxH of a raw input (.raw or -)");
  const CLI::Option* framesOption = render->add_option(
      "--frames", frames,
      "Frames of a pattern or video input (a video's from 0; not into a video): 1-250, "
      "1-10,20,30-40:2 (default: all)");
  render->add_flag("--resume", request.resume,
                   "Skip the frames whose output exists (frame pattern outputs)");
  render->add_flag("--skip-missing", request.skipMissing,
                   "Render the frames that exist instead of stopping at a missing one");
  const CLI::Option* jobsOption =
      render->add_option("-j,--jobs", jobs, "Frames rendered at once (default: the cores)");
  render->add_flag("-q,--quiet", request.quiet, "No progress or summary line");
  const CLI::Option* codecOption =
      render->add_option("--codec", codec,
                         "Video encoder (default by extension: .mov prores_ks, .mkv ffv1, .mp4 "
                         "libx264)");
  const CLI::Option* pixFmtOption =
      render->add_option("--pix-fmt", pixFmt, "Encoder pixel format (default: the source's depth)");
  const CLI::Option* qualityOption =
      render->add_option("--quality", quality, "Video quantiser scale, as ffmpeg's -q:v");
  const CLI::Option* crfOption =
      render->add_option("--crf", crf, "Video constant rate factor (libx264 and the like)");
  const CLI::Option* frameRateOption = render->add_option(
      "--frame-rate", frameRate, "Frame rate N/D of a video made from pictures (25)");
  // Signed, so that a negative number is refused rather than read as a huge unsigned one.
  int64_t maxPixels = 0;
  const CLI::Option* maxPixelsOption = render->add_option(
      "--max-pixels", maxPixels,
      "Refuse inputs whose frames hold more pixels (default 268435456, or LUMACURVE_MAX_PIXELS)");
  std::string savePreset;
  const CLI::Option* savePresetOption =
      render->add_option("--save-preset", savePreset,
                         "Also write the values used (those not at their default) as a preset");

  // Kept for the whole of main, because after parsing it is asked whether one of its commands was
  // chosen and is then passed on to run it.
  const std::unique_ptr<lumacurve::PresetCommands> presetCommands =
      lumacurve::AddPresetCommands(app);

  CLI::App* testcard = app.add_subcommand("testcard", "Write the test card");
  std::string testcardOutput;
  // The initial text is the real default: it is parsed like a given one, so no count() check is
  // needed for --size.
  std::string testcardSize = "1920x1080";
  testcard->add_option("OUTPUT", testcardOutput, "Image file")->required();
  // capture_default_str() records the variable's present text for the help, so the variable must
  // already hold its default here.
  testcard->add_option("--size", testcardSize, "Size WxH")->capture_default_str();
  // Set once every subcommand is made, as they take the footer they find on theirs.
  app.footer(std::string(lumacurve::kPixelFormatHelp) + "\n" + lumacurve::kHueUnitsHelp);

  // Parsing has a try block of its own so that its errors get the usage status and the pointer to
  // --help, while failures of a command get neither.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {
    // --help arrives here as an exception. CLI::Success derives from CLI::ParseError, so this
    // handler must stay first, or asking for help would be reported as an error. app.exit() prints
    // the text and returns 0.
    return app.exit(success);
  } catch (const CLI::ParseError& error) {
    ReportError(std::string(error.what()) + " (see lumacurve --help)");
    return kUsageError;
  }
  // Without arguments, get_subcommands() lists the subcommands that were parsed, so this catches a
  // bare "lumacurve". A misspelt command has already failed in the parse as an unexpected
  // argument.
  if (app.get_subcommands().empty()) {
    ReportError(
        "a command is required: info, params, render, testcard, plot or preset (see lumacurve "
        "--help)");
    return kUsageError;
  }

  try {
    const std::string pluginPath = lumacurve::FindPluginPath(pluginOption);
    if (info->parsed()) {
      lumacurve::RunInfoCommand(*lumacurve::StartEffectHost(pluginPath), infoJson, std::cout);
    } else if (params->parsed()) {
      // The object returned by StartEffectHost is a temporary that lives until the end of the
      // whole statement, so what it owns is still there while the table is printed. Keep it in a
      // variable if this is ever split up.
      lumacurve::RunParamsCommand(lumacurve::StartEffectHost(pluginPath)->params(), paramsJson,
                                  std::cout);
    } else if (render->parsed()) {
      TakeIfGiven(presetOption, preset, request.preset);
      TakeIfGiven(downsampleOption, downsample, request.downsample);
      TakeIfGiven(aspectOption, pixelAspect, request.pixelAspect);
      TakeIfGiven(depthOption, depth, request.depth);
      TakeIfGiven(rawSizeOption, rawSize, request.rawSize);
      TakeIfGiven(savePresetOption, savePreset, request.savePreset);
      TakeIfGiven(pixelFormatOption, pixelFormat, request.pixelFormat);
      TakeIfGiven(framesOption, frames, request.frames);
      TakeIfGiven(codecOption, codec, request.codec);
      TakeIfGiven(pixFmtOption, pixFmt, request.pixFmt);
      TakeIfGiven(frameRateOption, frameRate, request.frameRate);
      // The numbers are tested by count() and not by value, so that an explicit 0 or a negative
      // number is passed on instead of being taken for "not given".
      if (jobsOption->count() > 0) request.jobs = jobs;
      if (maxPixelsOption->count() > 0) request.maxPixels = maxPixels;
      if (qualityOption->count() > 0) request.quality = quality;
      if (crfOption->count() > 0) request.crf = crf;
      const int status = lumacurve::RunRenderCommand(request, pluginPath);
      // A non-zero status from the render becomes the exit status as it is, without a further
      // message from here; zero goes on to the output check below.
      if (status != 0) return status;
    } else if (presetCommands->parsed()) {
      lumacurve::RunPresetCommands(*presetCommands, pluginPath);
    } else if (testcard->parsed()) {
      lumacurve::RunTestcardCommand(testcardOutput,
                                    lumacurve::ParseFrameSize("--size", testcardSize));
    }
    // Output is buffered, so a full disk or similar may show only when it is flushed. Flushing
    // before the test makes such a failure visible while the exit status can still be changed.
    std::cout.flush();
    if (!std::cout) {
      ReportError("cannot write to standard output");
      return kFailed;
    }
  } catch (const std::bad_alloc&) {
    // Must precede the std::exception handler, which would also match and print only the library's
    // bare what() text.
    ReportError("out of memory");
    return kFailed;
  } catch (const std::exception& error) {
    ReportError(error.what());
    return kFailed;
  }
  return 0;
}
