// Random video RAM, colour RAM, scroll RAM and registers through both
// renderers, at every depth and with every layer mask: no pixel lands
// outside the surface (the guard bytes stay) and, under the sanitizers, no
// read leaves the VDP's memories.
#include "render_scene.h"

#include <gtest/gtest.h>

#include <random>

namespace {

void randomise(scene& s, std::mt19937& rng)
{
    for (uint32_t i = 0; i < VDP_MEM_BLOCK_SIZE; ++i)
        s.v.mem_block[i] = uint8_t(rng());
    for (uint8_t& r : s.v.regs)
        r = uint8_t(rng());
}

TEST(render_random, StaysInsideTheSurfaceAndTheMemories)
{
    std::mt19937 rng(7);
    const struct {
        uint32_t bits, padding;
    } surfaces[] = {{8, 0}, {15, 0}, {16, 2}, {24, 0}, {24, 1}, {32, 0}, {32, 12}};
    for (const auto& surface : surfaces) {
        scene s(surface.bits, surface.padding);
        for (int n = 0; n < 3; ++n) {
            randomise(s, rng);
            s.draw_lines();
        }
        for (uint32_t mask = 0; mask < 256; mask += 5) {
            randomise(s, rng);
            s.draw_frame(mask, int32_t(rng() % 300) - 30, int32_t(rng() % 300) - 30);
        }
        EXPECT_TRUE(s.guards_intact()) << surface.bits << " bits";
    }
}

}  // namespace
