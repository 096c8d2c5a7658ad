// The render command.
#include "render/handle_render.h"

VXErr HandleRender(VXInData*, VXOutData*, VXParam**, VXFrame*) { return VX_ERR_NONE; }
