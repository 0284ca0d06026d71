// Which renderer draws: the line renderer on every picture line, or, while
// the debugger hides a layer, the whole-frame renderer once a frame.
#include "render.h"

#include <atomic>

namespace {

constexpr uint32_t ALL_LAYERS = 0xFF;

}  // namespace

void md_set_layer_control(md_machine* m, uint32_t mask)
{
    // Set from the debugger's thread while the frame runs on its own.
    std::atomic_ref<uint32_t>(m->layer_mask).store(mask, std::memory_order_relaxed);
    std::atomic_ref<uint32_t>(m->render_mode)
        .store((mask & ALL_LAYERS) == ALL_LAYERS ? RENDER_MODE_LINE : RENDER_MODE_FRAME,
               std::memory_order_relaxed);
}

void md_render_line(md_machine* m, const screen_bitmap* bitmap, int32_t line)
{
    if (!bitmap)
        return;
    const uint32_t mode = std::atomic_ref<uint32_t>(m->render_mode).load(std::memory_order_relaxed);
    if (mode == RENDER_MODE_LINE) {
        if (line >= 0 && line < RENDER_PICTURE_LINES)
            vdp_draw_line(&m->vdp, bitmap, line);
    } else if (mode == RENDER_MODE_FRAME && line == RENDER_FRAME_AT_LINE) {
        const uint32_t mask = std::atomic_ref<uint32_t>(m->layer_mask).load(std::memory_order_relaxed);
        vdp_draw_frame(&m->vdp, bitmap, 0, RENDER_PICTURE_LINES, mask);
    }
}
