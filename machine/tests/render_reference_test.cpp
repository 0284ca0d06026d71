// Whole frames of random scenes through the line renderer, at every depth,
// against fingerprints of the pictures the reviewed renderer drew: random
// registers reach every width, scroll mode, window placement, plane size,
// double resolution and sprite list, and changes between lines (registers,
// tables, colours, scroll words) show on the lines after them. The
// fingerprint covers the whole surface with its margins (pre-filled, so a
// pixel drawn where none was drawn before shows) and the guard bytes.
//
// After a deliberate change to what the renderer draws, run with
// RENDER_UPDATE_PICTURES=1: the test prints the new fingerprints for the
// table (check the pictures first).
#include "render_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr uint8_t UNDRAWN = 0x5A;

// The registers the renderer reads, for the changes between lines.
constexpr uint8_t READ_REGISTERS[] = {1, 2, 3, 4, 5, 7, 11, 12, 13, 16, 17, 18};

void random_scene(scene& s, std::mt19937& rng)
{
    for (uint32_t i = 0; i < VDP_MEM_BLOCK_SIZE; ++i)
        s.v.mem_block[i] = uint8_t(rng());
    // Sparse tiles, so that the layers show through each other.
    for (uint32_t i = 0; i < VDP_VRAM_SIZE; ++i)
        if (rng() % 3)
            s.v.vram[i] &= 0x0F;
    for (uint8_t& r : s.v.regs)
        r = uint8_t(rng());
    if (rng() % 8)
        s.v.regs[1] |= 0x40;  // mostly display on
}

// One of the changes a program makes between lines.
void change(scene& s, std::mt19937& rng)
{
    const uint32_t sprites = (uint32_t(s.v.regs[5]) << 9) & 0xFFFF;
    switch (rng() % 5) {
    case 0: s.v.regs[READ_REGISTERS[rng() % sizeof READ_REGISTERS]] = uint8_t(rng()); break;
    case 1: s.v.cram[rng() % VDP_CRAM_SIZE] = uint8_t(rng()); break;
    case 2: s.v.vsram[rng() % 4] = uint8_t(rng()); break;
    case 3: s.v.vram[(sprites + rng() % 640) & 0xFFFF] = uint8_t(rng()); break;
    default:
        for (int n = 0; n < 64; ++n)
            s.v.vram[rng() % VDP_VRAM_SIZE] = uint8_t(rng());
        break;
    }
}

uint64_t fingerprint(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 0xCBF29CE484222325u;  // FNV-1a
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001B3u;
    return h;
}

struct reference_case {
    uint32_t bits, padding, seed;
    uint64_t picture;
};

const reference_case CASES[] = {
    {8, 0, 1, 0x3C5FC0D0C61008ECu},   {8, 0, 2, 0x315A1B3C246955D6u},
    {15, 0, 3, 0x594E5BDD54D47138u},  {15, 0, 4, 0x22A3DA07ADB771AFu},
    {16, 2, 5, 0x4544D83708BEE6EDu},  {16, 0, 6, 0x701B623FD69E6C8Au},
    {24, 0, 7, 0x5FE53D0BD9C8BE7Fu},  {24, 1, 8, 0x05E3DDE4F25B443Du},
    {32, 0, 9, 0xB39EDAEB5B324935u},  {32, 12, 10, 0x319441396A63E6E5u},
    {32, 0, 11, 0x1E3B5F0CAE734E65u}, {32, 0, 12, 0x785E9F944D056385u},
};

TEST(render_reference, RandomFramesMatchTheirFingerprints)
{
    const bool update = std::getenv("RENDER_UPDATE_PICTURES") != nullptr;
    for (const reference_case& c : CASES) {
        scene s(c.bits, c.padding);
        s.clear(UNDRAWN);
        std::mt19937 rng(c.seed);
        random_scene(s, rng);
        for (int32_t line = 0; line < 224; ++line) {
            if (rng() % 4 == 0)
                change(s, rng);
            s.draw_line(line);
        }
        const uint64_t got = fingerprint(s.buffer);
        if (update)
            std::printf("    {%u, %u, %u, 0x%016llXu},\n", c.bits, c.padding, c.seed,
                        static_cast<unsigned long long>(got));
        else
            EXPECT_EQ(got, c.picture) << c.bits << " bits, seed " << c.seed << ": 0x" << std::hex << got;
    }
}

}  // namespace
