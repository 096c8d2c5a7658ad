// The outcome of one command sent to the plug-in.
#pragma once

#include <vxfx/vxfx_core.h>

#include <cstdint>
#include <string>

namespace hostkit {

struct CommandResult {
  int32_t command = 0;
  VXErr code = 0;           // what the entry point returned
  bool hasMessage = false;  // the out record's flag 0x100 was set
  std::string message;      // the message buffer's text when hasMessage, else empty
  VXInData in{};            // the records as the call left them
  VXOutData out{};

  bool ok() const { return code == 0; }
  // A host-side error text: "<what> failed with code N: <message>", or "<what> succeeded", the
  // message appended when there is one ("...: Not able to acquire VXFX Suite.").
  std::string Describe() const;
};

// Name of a command for texts: "global set-up", "parameter set-up", "render", "global tear-down"
// or "command N".
std::string CommandName(int32_t command);

}  // namespace hostkit
