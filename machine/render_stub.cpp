// Draws nothing: the line renderers replace this file.
#include "md_frame.h"

void md_render_line(md_machine*, const screen_bitmap*, int32_t) {}
