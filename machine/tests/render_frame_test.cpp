// The whole-frame renderer, the layer mask and the switch between the
// renderers; and the differential check of the two renderers on the scenes
// both draw alike.
#include "machine_fixture.h"
#include "render_scene.h"
#include "vdp_draw.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr uint32_t A = SCENE_PLANE_A, B = SCENE_PLANE_B, W = SCENE_WINDOW;
constexpr uint32_t PLANE_W = 64;

// One cell of each layer side by side on row 2: plane B low at cell 1, plane
// A low at 3, window low at 5, sprite low at 7, then the high ones at 9-15,
// each with its own colour (entry = layer number + 1).
void layer_row(scene& s)
{
    // Tile t is filled with colour t, so the entry read back names the layer that drew the pixel.
    for (uint32_t t = 1; t <= 8; ++t)
        s.solid_tile(t, t);
    s.reg(17, 0x00);
    s.reg(18, 0x00);
    const uint16_t high = 0x8000;
    s.name(B, PLANE_W, 1, 2, 1);
    s.name(A, PLANE_W, 3, 2, 2);
    s.sprite(0, 128 + 16, 0x00, 1, 4, 128 + 56);
    s.name(B, PLANE_W, 9, 2, uint16_t(high | 5));
    s.name(A, PLANE_W, 11, 2, uint16_t(high | 6));
    s.sprite(1, 128 + 16, 0x00, 0, uint16_t(high | 8), 128 + 120);
    // The window covers columns 0-15 (W = 8) and shows cells 5 and 13 only.
    s.reg(17, 0x08);
    // Plane A's cells 3 and 11 lie under the window. The whole-frame renderer draws them there all
    // the same; the line renderer would leave them out, so this scene suits only the former.
    s.name(W, 64, 5, 2, 3);
    s.name(W, 64, 13, 2, uint16_t(high | 7));
}

TEST(render_frame, EachMaskBitShowsOneLayer)
{
    for (uint32_t bits : {15u, 16u, 32u}) {
        scene s(bits);
        layer_row(s);
        // Listed in mask-bit order: bit 3, the low sprites, owns cell 7 and must give entry 4 at x
        // 60, while every other cell shows the backdrop.
        const int cells[8] = {1, 3, 5, 7, 9, 11, 13, 15};
        for (uint32_t layer = 0; layer < 8; ++layer) {
            s.clear();
            s.draw_frame(1u << layer);
            for (uint32_t other = 0; other < 8; ++other)
                EXPECT_EQ(s.entry_at(cells[other] * 8 + 4, 20),
                          other == layer ? int(other + 1) : SCENE_BACKDROP)
                    << bits << " bits, mask bit " << layer << ", cell " << cells[other];
        }
        s.clear();
        s.draw_frame(0xFF);
        for (uint32_t layer = 0; layer < 8; ++layer)
            EXPECT_EQ(s.entry_at(cells[layer] * 8 + 4, 20), int(layer + 1));
        EXPECT_TRUE(s.guards_intact());
    }
}

TEST(render_frame, HiddenHighPlaneBIsDrawnInNeitherPass)
{
    scene s;
    layer_row(s);
    // 0xEF clears bit 4, high plane B. Its cell must not fall through to the low pass, while the
    // low cell still shows.
    s.draw_frame(0xEF);
    EXPECT_EQ(s.entry_at(9 * 8 + 4, 20), SCENE_BACKDROP);
    EXPECT_EQ(s.entry_at(1 * 8 + 4, 20), 1);
}

TEST(render_frame, MaskZeroShowsOnlyTheBackdrop)
{
    scene s;
    layer_row(s);
    s.draw_frame(0);
    for (int y : {0, 20, 223})
        for (int x : {0, 76, 319})
            EXPECT_EQ(s.entry_at(x, y), SCENE_BACKDROP) << x << ", " << y;
    EXPECT_EQ(s.entry_at(0, 224), BLACK);
}

TEST(render_frame, WhatItDrawsUnlikeTheLineRenderer)
{
    scene s;
    s.solid_tile(1, 1);
    s.solid_tile(2, 2);
    s.reg(1, 0x00);   // display off: not consulted
    s.reg(12, 0x00);  // 32 cells: the sides are not blanked
    s.name(B, PLANE_W, 0, 0, 0x0001);
    s.sprite(0, 128, 0x00, 0, 0x0002, 128 + 16);  // at x 16 + 32 = 48
    s.draw_frame(0xFF);
    // The 256 pixels of 32 cells sit centred, (320 - 256) / 2 = 32 in from the left; the sides
    // keep the backdrop.
    EXPECT_EQ(s.entry_at(0, 0), SCENE_BACKDROP);
    EXPECT_EQ(s.entry_at(32, 0), 1);
    EXPECT_EQ(s.entry_at(48, 0), 2);
    EXPECT_EQ(s.entry_at(319, 0), SCENE_BACKDROP);

    // Plane A shows under the window where the line renderer leaves it out.
    s.reg(1, 0x40);
    s.reg(12, 0x81);
    s.reg(18, 0x01);
    s.name(A, PLANE_W, 4, 0, 0x0002);
    s.draw_frame(0xFF);
    EXPECT_EQ(s.entry_at(32, 0), 2);
    s.draw_line(0);
    EXPECT_EQ(s.entry_at(32, 0), SCENE_BACKDROP);

    // Double resolution only with both bits of register 12's pair set.
    s.reg(18, 0x00);
    // 0x83 sets one bit of the pair and 0x87 both. Name 0x20 then means address 0x400 with 32-byte
    // tiles and 0x800 with 64-byte ones, and only the second holds pixels.
    s.reg(12, 0x83);
    s.tile(0x40, [](uint32_t, uint32_t) { return 3; });  // tile 0x40 at 32 bytes = tile 0x20 at 64
    s.name(A, PLANE_W, 4, 0, 0x0020);
    s.draw_frame(0xFF);
    EXPECT_EQ(s.entry_at(32, 0), SCENE_BACKDROP) << "32-byte tiles in the whole-frame renderer";
    s.draw_line(0);
    EXPECT_EQ(s.entry_at(32, 0), 3) << "64-byte tiles in the line renderer";
    s.reg(12, 0x87);
    s.draw_frame(0xFF);
    EXPECT_EQ(s.entry_at(32, 0), 3);
}

TEST(render_frame, LinesAreClamped)
{
    scene s;
    s.solid_tile(1, 1);
    s.name(B, PLANE_W, 0, 5, 0x0001);
    s.draw_frame(0xFF, 300, -4);  // first 224, last 224: no line
    for (int y = -8; y < 232; ++y)
        ASSERT_EQ(s.pixel(0, y), 0u) << y;
    s.draw_frame(0xFF, -50, 1000);
    EXPECT_EQ(s.entry_at(0, 0), SCENE_BACKDROP);
    EXPECT_EQ(s.entry_at(0, 40), 1);
    EXPECT_EQ(s.entry_at(0, 223), SCENE_BACKDROP);
    EXPECT_TRUE(s.guards_intact());
}

// Random scenes of what both renderers draw alike: 40 cells, display on,
// no window, whole-screen scroll, no double resolution.
void random_scene(scene& s, std::mt19937& rng)
{
    auto byte = [&rng] { return uint8_t(rng()); };
    for (uint32_t i = 0; i < 0x10000; ++i)
        s.v.vram[i] = byte();
    // Sparse tiles, so that layers show through each other.
    for (uint32_t i = 0; i < 0x10000; ++i)
        if (rng() % 3)
            s.v.vram[i] &= 0x0F;
    for (uint32_t i = 0; i < 128; ++i) {
        s.v.cram[i] = byte();
        s.v.vsram[i] = byte();
    }
    s.reg(1, 0x40);
    s.reg(2, byte());
    s.reg(3, byte());
    s.reg(4, byte());
    s.reg(5, byte());
    s.reg(7, byte());
    // Only bit 0 varies: bits 1 and 2 would turn on scrolling by line or cell and by column.
    s.reg(11, uint8_t(rng() % 2));
    s.reg(12, 0x81);
    s.reg(13, byte());
    s.reg(16, uint8_t((rng() % 4) | (rng() % 4) << 4));
    s.reg(17, 0);
    s.reg(18, 0);
}

TEST(render_frame, BothRenderersAgreeOnPlainScenes)
{
    // A fixed seed gives the same 36 scenes on each run, so a failure can be repeated from the
    // numbers it prints.
    std::mt19937 rng(20261221);
    for (uint32_t bits : {15u, 16u, 32u})
        for (int n = 0; n < 12; ++n) {
            scene lines(bits), frame(bits);
            random_scene(lines, rng);
            std::copy(lines.v.mem_block, lines.v.mem_block + VDP_MEM_BLOCK_SIZE, frame.v.mem_block);
            std::copy(std::begin(lines.v.regs), std::end(lines.v.regs), frame.v.regs);
            lines.draw_lines();
            frame.draw_frame(0xFF);
            for (int y = 0; y < 224; ++y)
                for (int x = 0; x < 320; ++x)
                    ASSERT_EQ(lines.pixel(x, y), frame.pixel(x, y))
                        << bits << " bits, scene " << n << ", pixel " << x << ", " << y;
        }
}

TEST(render_line_passes, ThePassesInTheirOrderDrawTheLine)
{
    std::mt19937 rng(99);
    scene whole, passes;
    random_scene(whole, rng);
    // Set after random_scene, which clears register 17, and before the copy, so both scenes get
    // it. 5 * 2 = 10: the window runs from column 10 to the right edge.
    whole.reg(17, 0x85);  // with a window on the right
    std::copy(whole.v.mem_block, whole.v.mem_block + VDP_MEM_BLOCK_SIZE, passes.v.mem_block);
    std::copy(std::begin(whole.v.regs), std::end(whole.v.regs), passes.v.regs);
    vdp_state& v = passes.v;
    for (int32_t line = 0; line < 224; ++line) {
        whole.draw_line(line);
        v.bytes_per_pixel = 4;
        v.line_out = passes.bitmap.pixels + size_t(line + 8) * passes.bitmap.pitch + 8 * 4;
        vdp_convert_palette(v.cram, 32, v.palette);
        vdp_build_sprite_order(&v);
        // Later passes paint over earlier ones: within each priority plane B, plane A, the window,
        // then the sprites, and every low pass before the first high one.
        vdp_draw_plane_b_low(&v, line);
        vdp_draw_plane_a_low(&v, line);
        vdp_draw_window(&v, line, 0);
        vdp_draw_sprites(&v, line, 0);
        vdp_draw_plane_b_high(&v, line);
        vdp_draw_plane_a_high(&v, line);
        vdp_draw_window(&v, line, 1);
        vdp_draw_sprites(&v, line, 1);
    }
    EXPECT_EQ(passes.buffer, whole.buffer);
    EXPECT_EQ(passes.v.sprite_count, whole.v.sprite_count);
}

class render_switch : public machine_test {};

TEST_F(render_switch, LayerControlChoosesTheRenderer)
{
    // Only the low eight bits choose: 0x1FF still has all eight layers, 0xFFFFFF00 has none. The
    // mask itself is kept as given.
    const struct {
        uint32_t mask, mode;
    } cases[] = {{0xFF, RENDER_MODE_LINE},
                 {0x1FF, RENDER_MODE_LINE},
                 {0xEF, RENDER_MODE_FRAME},
                 {0, RENDER_MODE_FRAME},
                 {0xFFFFFF00, RENDER_MODE_FRAME}};
    for (const auto& c : cases) {
        md_set_layer_control(m, c.mask);
        EXPECT_EQ(m->layer_mask, c.mask);
        EXPECT_EQ(m->render_mode, c.mode) << std::hex << c.mask;
    }
}

TEST_F(render_switch, LayerControlSurvivesResetsAndLoads)
{
    EXPECT_EQ(m->layer_mask, 0xFFu) << "all layers shown from the start";
    EXPECT_EQ(m->render_mode, RENDER_MODE_LINE);
    md_set_layer_control(m, 0x3C);
    md_hard_reset(m);
    load(rom_with_idle());
    EXPECT_EQ(m->layer_mask, 0x3Cu);
    EXPECT_EQ(m->render_mode, RENDER_MODE_FRAME);
}

TEST_F(render_switch, EachRendererDrawsAtItsLines)
{
    scene s;  // the surface only
    m->vdp.regs[1] = 0x40;
    m->vdp.regs[12] = 0x81;
    m->vdp.regs[7] = 1;
    // Byte 3 is the low half of palette entry 1, the backdrop chosen above. A colour other than
    // black lets a drawn row be told from a cleared one.
    m->vdp.cram[3] = 0x0E;
    auto drawn_rows = [&] {
        std::vector<int> rows;
        for (int y = 0; y < 224; ++y)
            if (s.pixel(0, y) != 0)
                rows.push_back(y);
        return rows;
    };
    for (int line = -1; line <= 261; ++line) {
        md_render_line(m, &s.bitmap, line);
        if (line == 5) {
            EXPECT_EQ(drawn_rows().size(), 6u) << "lines 0-5 drawn as the frame reaches them";
        }
    }
    EXPECT_EQ(drawn_rows().size(), 224u);

    s.clear();
    md_set_layer_control(m, 0x7F);
    for (int line = 0; line < 262; ++line) {
        md_render_line(m, &s.bitmap, line);
        if (line == 99) {
            EXPECT_TRUE(drawn_rows().empty()) << "nothing before line 100";
        }
        if (line == 100) {
            EXPECT_EQ(drawn_rows().size(), 224u) << "the whole picture at line 100";
        }
    }
    md_render_line(m, nullptr, 100);

    s.clear();
    md_set_layer_control(m, 0xFF);
    md_render_line(m, &s.bitmap, 7);
    EXPECT_EQ(drawn_rows(), std::vector<int>{7}) << "back to the line renderer at the next line";
    EXPECT_TRUE(s.guards_intact());
}

TEST_F(render_switch, PaletteChangeDuringTheFrame)
{
    scene s;
    m->vdp.regs[1] = 0x40;
    m->vdp.regs[12] = 0x81;
    auto frame_with_change = [&] {
        for (int line = 0; line < 262; ++line) {
            m->vdp.cram[1] = line < 150 ? 0x0E : 0xE0;  // backdrop entry 0: red, then green
            md_render_line(m, &s.bitmap, line);
        }
    };
    frame_with_change();
    EXPECT_EQ(s.pixel(0, 149), 0xE00000u);
    EXPECT_EQ(s.pixel(0, 150), 0x00E000u);
    md_set_layer_control(m, 0xFE);
    frame_with_change();
    EXPECT_EQ(s.pixel(0, 149), 0xE00000u);
    EXPECT_EQ(s.pixel(0, 150), 0xE00000u) << "the colours of line 100 throughout";
}

}  // namespace
