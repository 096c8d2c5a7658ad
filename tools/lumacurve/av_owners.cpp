// Allocation of FFmpeg's frames and packets, and its error texts.
#include "av_owners.h"

#include <new>

namespace lumacurve {

AvFramePtr NewAvFrame() {
  AvFramePtr frame(av_frame_alloc());
  if (!frame) throw std::bad_alloc();
  return frame;
}

AvPacketPtr NewAvPacket() {
  AvPacketPtr packet(av_packet_alloc());
  if (!packet) throw std::bad_alloc();
  return packet;
}

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) != 0) return "error " + std::to_string(code);
  return text;
}

}  // namespace lumacurve
