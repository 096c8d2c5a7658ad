// Texts for the outcome of a command.
#include <hostkit/command_result.h>

namespace hostkit {

// Puts the outcome of a command into one line: the command's name, success or the failure code,
// then the message if there is one, even after success, as in "render failed with code 4: text".
std::string CommandName(int32_t command) {
  switch (command) {
    case VX_CMD_GLOBAL_SETUP:
      return "global set-up";
    case VX_CMD_GLOBAL_TEARDOWN:
      return "global tear-down";
    case VX_CMD_PARAMS_SETUP:
      return "parameter set-up";
    case VX_CMD_RENDER:
      return "render";
    default:
      return "command " + std::to_string(command);
  }
}

std::string CommandResult::Describe() const {
  std::string text = CommandName(command);
  text += code == 0 ? " succeeded" : " failed with code " + std::to_string(code);
  if (hasMessage) text += ": " + message;
  return text;
}

}  // namespace hostkit
