// The line renderer: colours, the black line and sides, scrolling, the
// window, sprites, layer order, flips, double resolution, and addresses that
// stay inside video RAM whatever the registers say.
#include "render_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t A = SCENE_PLANE_A, B = SCENE_PLANE_B, W = SCENE_WINDOW;
constexpr uint32_t PLANE_W = 64;  // default plane width in cells

TEST(render_colours, CramToEachDepth)
{
    const struct {
        uint32_t bits;
        uint16_t cram;
        uint32_t pixel;
    } cases[] = {
        {15, 0x0EEE, 0x739C},   {16, 0x0EEE, 0xE71C},   {24, 0x0EEE, 0xE0E0E0}, {32, 0x0EEE, 0x00E0E0E0},
        {15, 0x000E, 0x7000},   {15, 0x00E0, 0x0380},   {15, 0x0E00, 0x001C},   {16, 0x000E, 0xE000},
        {16, 0x00E0, 0x0700},   {16, 0x0E00, 0x001C},   {32, 0x000E, 0xE00000}, {32, 0x00E0, 0x00E000},
        {32, 0x0E00, 0x0000E0}, {32, 0x0248, 0x804020}, {8, 0x0EEE, 37},  // 8 bits: the entry's index
    };
    for (const auto& c : cases) {
        scene s(c.bits);
        s.reg(7, 37);
        s.cram(37, c.cram);
        s.draw_line(5);
        EXPECT_EQ(s.pixel(100, 5), c.pixel) << c.bits << " bits, CRAM " << std::hex << c.cram;
        EXPECT_EQ(s.pixel(100, 4), 0u) << "only the line is drawn";
        EXPECT_TRUE(s.guards_intact());
    }
}

class render_line : public testing::TestWithParam<uint32_t> {
protected:
    scene s{GetParam()};
};

TEST_P(render_line, DisplayOffIsBlackAndNarrowSidesAreBlack)
{
    for (uint32_t t = 1; t <= 4; ++t)  // the sprites' four columns
        s.solid_tile(t, 5);
    s.name(B, PLANE_W, 10, 0, 0x0001);
    s.sprite(0, 128, 0x0C, 0, 0x0001, 128 + 316);  // 4 cells wide, reaching the right side
    s.clear(0x77);
    s.reg(1, 0x00);
    s.draw_line(0);
    for (int x = 0; x < 320; ++x)
        ASSERT_EQ(s.entry_at(x, 0), BLACK) << x;

    s.reg(1, 0x40);
    s.reg(12, 0x00);  // 32 cells, centred
    s.sprite(0, 128, 0x0C, 0, 0x0001, 128 + 280 - 32);
    s.sprite(1, 128, 0x0C, 0, 0x0001, 128 - 16);
    s.vram_word(SCENE_SPRITES + 3, 0x0100);  // sprite 0 links to 1 (size byte kept below)
    s.v.vram[SCENE_SPRITES + 2] = 0x0C;
    s.draw_line(0);
    const struct {
        int x, entry;
    } row[] = {{0, BLACK},
               {31, BLACK},
               {32, 5},
               {47, 5},
               {48, SCENE_BACKDROP},  // sprite 1 from 16 to 47
               {279, SCENE_BACKDROP},
               {280, 5},
               {287, 5},
               {288, BLACK},
               {319, BLACK},
               {32 + 8 * 10, 5}};
    for (const auto& r : row)
        EXPECT_EQ(s.entry_at(r.x, 0), r.entry) << "x " << r.x;
    EXPECT_TRUE(s.guards_intact());
}

TEST_P(render_line, HorizontalScrollShowsTheExtraCell)
{
    s.solid_tile(1, 1);
    s.solid_tile(2, 2);
    s.name(B, PLANE_W, PLANE_W - 1, 0, 0x0001);
    s.name(B, PLANE_W, 0, 0, 0x0002);
    s.vram_word(SCENE_HSCROLL + 2, 3);  // plane B's whole-screen scroll
    s.draw_line(0);
    EXPECT_EQ(s.entry_at(-6, 0), BLACK) << "nothing drawn left of the extra cell";
    EXPECT_EQ(s.entry_at(-5, 0), 1);
    EXPECT_EQ(s.entry_at(2, 0), 1);
    EXPECT_EQ(s.entry_at(3, 0), 2);
    EXPECT_EQ(s.entry_at(10, 0), 2);
    EXPECT_EQ(s.entry_at(11, 0), SCENE_BACKDROP);
}

TEST_P(render_line, ScrollModesAndVerticalScroll)
{
    // Column c of plane A's row r shows colour (c + r) & 15 on palette line 1.
    for (uint32_t c = 1; c < 16; ++c)
        s.solid_tile(c, c);
    for (uint32_t r = 0; r < 32; ++r)
        for (uint32_t c = 0; c < PLANE_W; ++c)
            s.name(A, PLANE_W, c, r, uint16_t(0x2000 | ((c + r) & 15)));
    const struct {
        uint8_t mode;  // register 11
        int32_t line;
        uint16_t vscroll;
        int32_t scroll_line;  // the line whose entry is used
        uint16_t hscroll;
        int expected_at_8;  // entry at x = 8
    } cases[] = {
        {0, 20, 0, 0, 0, 16 + 1 + 2},                  // column 1, row 2
        {0, 20, 0, 0, 8, 16 + 0 + 2},                  // moved one cell right
        {0, 20, 16, 0, 0, 16 + 1 + 4},                 // two rows down
        {0, 20, uint16_t(-8), 0, 0, 16 + 1 + 1},       // one row up
        {2, 21, 0, 16, 16, 16 + ((64 - 1) + 2) % 16},  // per cell row: the entry of line 16
        {3, 21, 0, 21, 32, 16 + ((64 - 3) + 2) % 16},  // per line
    };
    for (const auto& c : cases) {
        s.reg(11, c.mode);
        s.vsram(0, c.vscroll);
        for (uint32_t l = 0; l < 224; ++l)
            s.vram_word(SCENE_HSCROLL + l * 4, 0x155);  // a value no case expects
        s.vram_word(SCENE_HSCROLL + uint32_t(c.scroll_line) * 4, c.hscroll);
        s.draw_line(c.line);
        EXPECT_EQ(s.entry_at(8, c.line), c.expected_at_8)
            << "mode " << int(c.mode) << " line " << c.line;
    }
}

TEST_P(render_line, WindowTakesPlaneAsPlace)
{
    s.solid_tile(1, 1);
    s.solid_tile(2, 2);
    for (uint32_t r = 0; r < 32; ++r)
        for (uint32_t c = 0; c < 64; ++c) {
            s.name(A, PLANE_W, c, r, 0x0001);
            s.name(W, 64, c, r, 0x0002);
        }
    s.reg(18, 0x02);  // the window over rows 0 and 1
    for (int line : {0, 15}) {
        s.draw_line(line);
        for (int x : {0, 160, 319})
            EXPECT_EQ(s.entry_at(x, line), 2) << line << ", " << x;
    }
    s.draw_line(16);
    EXPECT_EQ(s.entry_at(0, 16), 1);
    EXPECT_EQ(s.entry_at(319, 16), 1);

    s.reg(18, 0x00);
    s.reg(17, 0x84);  // the window from cell 8 to the right
    s.draw_line(40);
    EXPECT_EQ(s.entry_at(-8, 40), 1) << "plane A's extra cell";
    EXPECT_EQ(s.entry_at(63, 40), 1);
    EXPECT_EQ(s.entry_at(64, 40), 2);
    EXPECT_EQ(s.entry_at(319, 40), 2);

    s.reg(17, 0x04);  // the window left of cell 8
    s.draw_line(40);
    EXPECT_EQ(s.entry_at(0, 40), 2);
    EXPECT_EQ(s.entry_at(63, 40), 2);
    EXPECT_EQ(s.entry_at(64, 40), 1);
}

TEST_P(render_line, LayersByPriority)
{
    s.solid_tile(1, 1);  // plane B, palette line 0: entry 1
    s.solid_tile(2, 2);  // plane A: entry 2
    s.solid_tile(3, 3);  // sprite: entry 3
    const struct {
        bool b_high, a_high, sprite_high;
        int top;
    } cases[] = {
        {false, false, false, 3}, {true, false, false, 1}, {false, true, false, 2},
        {true, true, false, 2},   {false, false, true, 3}, {true, false, true, 3},
        {false, true, true, 3},   {true, true, true, 3},
    };
    for (const auto& c : cases) {
        s.name(B, PLANE_W, 5, 0, uint16_t((c.b_high ? 0x8000 : 0) | 1));
        s.name(A, PLANE_W, 5, 0, uint16_t((c.a_high ? 0x8000 : 0) | 2));
        s.sprite(0, 128, 0x00, 0, uint16_t((c.sprite_high ? 0x8000 : 0) | 3), 128 + 40);
        s.draw_line(0);
        EXPECT_EQ(s.entry_at(43, 0), c.top) << c.b_high << c.a_high << c.sprite_high;
    }
    // Without sprite and plane A the plane B cell shows; colour 0 of plane B is the backdrop.
    s.name(A, PLANE_W, 5, 0, 0);
    s.sprite(0, 0, 0, 0, 0, 0);
    s.draw_line(0);
    EXPECT_EQ(s.entry_at(43, 0), 1);
    EXPECT_EQ(s.entry_at(50, 0), SCENE_BACKDROP);
}

TEST_P(render_line, SpriteListOrderAndEdges)
{
    s.solid_tile(1, 1);
    s.solid_tile(2, 2);
    s.sprite(0, 128, 0x00, 1, 0x0001, 128 + 10);
    s.sprite(1, 128, 0x00, 0, 0x0002, 128 + 14);
    s.draw_line(0);
    EXPECT_EQ(s.v.sprite_count, 2);
    EXPECT_EQ(s.entry_at(12, 0), 1) << "the first sprite of the list is on top";
    EXPECT_EQ(s.entry_at(20, 0), 2);

    for (uint32_t n = 0; n < 256; ++n)  // 0 -> 1 -> ... -> 255 -> 1 ...: never a 0 link
        s.sprite(n, 0, 0, uint8_t(n == 255 ? 1 : n + 1), 0, 0);
    s.draw_line(0);
    EXPECT_EQ(s.v.sprite_count, 256);

    s.tile(3, [](uint32_t x, uint32_t) { return x + 1; });  // colour = column + 1
    for (const auto& c : std::initializer_list<std::pair<uint16_t, int>>{{120, BLACK}, {121, 8}}) {
        s.clear();
        s.sprite(0, 128, 0x00, 0, 0x0003, c.first);
        s.draw_line(0);
        EXPECT_EQ(s.entry_at(0, 0), c.second == BLACK ? SCENE_BACKDROP : c.second) << "x " << c.first;
        EXPECT_EQ(s.entry_at(-7, 0), c.second == BLACK ? SCENE_BACKDROP : 1) << "x " << c.first;
    }
}

TEST_P(render_line, SpriteRowsColumnsAndFlips)
{
    // Four 1-cell tiles 4..7: colour = tile number; a 2 x 2 sprite is tiles
    // 4 (column 0 top), 5 (column 0 bottom), 6, 7.
    for (uint32_t t = 4; t < 8; ++t)
        s.solid_tile(t, t);
    const struct {
        uint16_t flips;
        int top_left, bottom_left, top_right;
    } cases[] = {
        {0x0000, 4, 5, 6},
        {0x0800, 6, 7, 4},  // horizontal
        {0x1000, 5, 4, 7},  // vertical
        {0x1800, 7, 6, 5},
    };
    for (const auto& c : cases) {
        s.sprite(0, 128 + 20, 0x05, 0, uint16_t(c.flips | 4), 128 + 100);
        for (int line : {19, 20, 28, 35, 36})
            s.draw_line(line);
        EXPECT_EQ(s.entry_at(100, 20), c.top_left) << std::hex << c.flips;
        EXPECT_EQ(s.entry_at(100, 28), c.bottom_left) << std::hex << c.flips;
        EXPECT_EQ(s.entry_at(115, 20), c.top_right) << std::hex << c.flips;
        EXPECT_EQ(s.entry_at(100, 19), SCENE_BACKDROP);
        EXPECT_EQ(s.entry_at(100, 36), SCENE_BACKDROP);
        EXPECT_EQ(s.entry_at(116, 20), SCENE_BACKDROP);
    }
    // A tile pattern flipped within the cell.
    s.tile(8, [](uint32_t x, uint32_t y) { return x == 0 && y == 0 ? 9 : 10; });
    const struct {
        uint16_t flips;
        int x, y;
    } corners[] = {{0x0000, 0, 0}, {0x0800, 7, 0}, {0x1000, 0, 7}, {0x1800, 7, 7}};
    for (const auto& c : corners) {
        s.name(B, PLANE_W, 2, 1, uint16_t(c.flips | 8));
        s.sprite(0, 128 + 40, 0x00, 0, uint16_t(c.flips | 8), 128 + 40);
        for (int line = 8; line < 16; ++line)
            s.draw_line(line);
        for (int line = 40; line < 48; ++line)
            s.draw_line(line);
        EXPECT_EQ(s.entry_at(16 + c.x, 8 + c.y), 9) << "plane, flips " << std::hex << c.flips;
        EXPECT_EQ(s.entry_at(40 + c.x, 40 + c.y), 9) << "sprite, flips " << std::hex << c.flips;
        EXPECT_EQ(s.entry_at(16 + 7 - c.x, 8 + c.y), 10);
    }
}

TEST_P(render_line, SpriteCellsStayOnTheirPaletteAndFlips)
{
    // The next tile after 0x7FF is tile 0, not tile 0x800 with a flip bit.
    s.tile(0x7FF, [](uint32_t x, uint32_t) { return x == 0 ? 1 : 2; });
    s.tile(0, [](uint32_t x, uint32_t) { return x == 0 ? 3 : 4; });
    s.sprite(0, 128, 0x04, 0, 0x27FF, 128);  // 2 cells wide, palette line 1
    s.draw_line(0);
    EXPECT_EQ(s.entry_at(0, 0), 16 + 1);
    EXPECT_EQ(s.entry_at(8, 0), 16 + 3);
    EXPECT_EQ(s.entry_at(9, 0), 16 + 4);
}

TEST_P(render_line, DoubleResolution)
{
    s.reg(12, 0x83);
    // 16-line tile 1 at 64 bytes: even rows colour 5, odd rows colour 6.
    s.tile(
        1, [](uint32_t, uint32_t y) { return y % 2 ? 6 : 5; }, 64);
    s.name(B, PLANE_W, 0, 1, 0x0001);                                    // row 1
    s.vsram(1, 16);                                                      // halved: 8 lines
    s.sprite(0, uint16_t(2 * (128 + 100)), 0x00, 0, 0x0001, 128 + 100);  // y halved
    for (int line : {0, 99, 100})
        s.draw_line(line);
    EXPECT_EQ(s.entry_at(0, 0), 5);
    EXPECT_EQ(s.entry_at(100, 100), 5);
    EXPECT_EQ(s.entry_at(100, 99), SCENE_BACKDROP);
}

TEST_P(render_line, AddressesWrapIntoVideoRam)
{
    s.solid_tile(1, 1);
    s.solid_tile(2, 2);
    s.reg(4, 0x08);                    // plane B at 0x10000: address 0
    s.reg(5, 0x80);                    // sprites at 0x10000: address 0
    s.reg(13, 0x3F);                   // scroll table at 0xFC00
    s.name(0, PLANE_W, 8, 0, 0x0001);  // past sprite 0's entry at 0-7
    s.sprite(0, 128, 0x00, 0, 0x0002, 128 + 100, 0);
    s.vram_word(0xFC02, 0);
    s.draw_line(0);
    EXPECT_EQ(s.entry_at(64, 0), 1);
    EXPECT_EQ(s.entry_at(100, 0), 2);

    // Every table at the top of its register's range, plane 128 x 128,
    // double-resolution tiles past 64 KB, and the last sprite entries past
    // the end of video RAM: nothing is read outside it (the sanitizers
    // watch), and the tiles wrap.
    const uint8_t top[][2] = {{2, 0xFF},  {3, 0xFF},  {4, 0xFF},  {5, 0xFF},
                              {13, 0xFF}, {16, 0x33}, {12, 0x83}, {11, 0x03}};
    for (const auto& r : top)
        s.reg(r[0], r[1]);
    for (uint32_t a = 0; a < 0x10000; a += 2)
        s.vram_word(a, 0x07FF);  // every name and link the last tile
    for (int line = 0; line < 224; ++line)
        s.draw_line(line);
    EXPECT_TRUE(s.guards_intact());
}

TEST_P(render_line, DepthFollowsEachBitmap)
{
    scene wide(32);
    s.reg(7, 9);
    s.cram(9, 0x0EEE);
    // The same VDP draws into a 32-bit surface, then into this one.
    wide.reg(7, 9);
    vdp_draw_line(&s.v, &wide.bitmap, 3);
    s.draw_line(3);
    EXPECT_EQ(s.v.bytes_per_pixel, s.bytes);
    EXPECT_EQ(s.v.bits_per_pixel, 8 * s.bytes);
    EXPECT_EQ(s.entry_at(319, 3), 9);
    EXPECT_EQ(s.pixel(320, 3), 0u) << "nothing past the picture's last pixel";
    EXPECT_TRUE(s.guards_intact());
}

// Each line is drawn from the memories as they are when the frame reaches
// it: sprite table and colour changes between two lines show on the second.
// The sprite list is walked again only when what it read changed: the list's
// second sprite lies next to the first (a list that fills its table) or far
// from it (a few sprites among unused entries, checked entry by entry).
TEST_P(render_line, ChangesBetweenLinesShow)
{
    s.solid_tile(3, 1);  // clear of tile 0 and its double-resolution rows
    s.solid_tile(5, 2);
    s.solid_tile(10, 2);  // tile 5 at double resolution
    const uint32_t other_table = 0xB800;
    const struct {
        const char* what;
        void (*change)(scene&, uint8_t second);
        int at_10, at_40;
    } cases[] = {
        {"unchanged", [](scene&, uint8_t) {}, 1, SCENE_BACKDROP},
        {"sprite moved off the line",
         [](scene& t, uint8_t second) { t.sprite(0, 128 + 20, 0x00, second, 0x0003, 128 + 8); },
         SCENE_BACKDROP, SCENE_BACKDROP},
        {"link to a new sprite",
         [](scene& t, uint8_t) { t.sprite(0, 128 + 5, 0x00, 7, 0x0003, 128 + 8); }, 1, 2},
        {"second sprite moved onto the line",
         [](scene& t, uint8_t second) { t.sprite(second, 128 + 6, 0x00, 0, 0x0005, 128 + 40); }, 1, 2},
        {"unlisted entry changed",
         [](scene& t, uint8_t) { t.sprite(1, 128 + 6, 0x00, 0, 0x0005, 128 + 40); }, 1, SCENE_BACKDROP},
        {"table moved", [](scene& t, uint8_t) { t.reg(5, uint8_t(other_table >> 9)); }, 2,
         SCENE_BACKDROP},
        {"double resolution", [](scene& t, uint8_t) { t.reg(12, 0x83); }, SCENE_BACKDROP, 2},
        {"colour changed", [](scene& t, uint8_t) { t.cram(1, 0x0246); }, 1, SCENE_BACKDROP},
    };
    for (const uint8_t second : {uint8_t(2), uint8_t(40)})
        for (const auto& c : cases) {
            s.clear();
            s.reg(5, SCENE_SPRITES >> 9);
            s.reg(12, 0x81);
            s.cram(1, 0x0E00);
            s.sprite(0, 128 + 5, 0x00, second, 0x0003, 128 + 8);  // lines 5-12, x 8-15
            s.sprite(second, 2 * (128 + 6), 0x00, 0, 0x0005,
                     128 + 40);  // line 6 only at double resolution
            s.sprite(7, 128 + 5, 0x00, 0, 0x0005, 128 + 40);
            s.sprite(0, 128 + 5, 0x00, 0, 0x0005, 128 + 8, other_table);
            s.draw_line(5);
            const uint32_t before = s.pixel(10, 5);
            c.change(s, second);
            s.draw_line(6);
            const std::string what = std::string(c.what) + ", second sprite " + std::to_string(second);
            EXPECT_EQ(s.entry_at(10, 6), c.at_10) << what;
            EXPECT_EQ(s.entry_at(40, 6), c.at_40) << what;
            EXPECT_EQ(s.pixel(10, 6) != before, c.at_10 != 1 || std::string(c.what) == "colour changed")
                << what;
        }
}

// A palette that serves many lines is converted in a faster form from then
// on: the lines drawn with it show what the first line showed, and a colour
// changed after them shows on the next line.
TEST_P(render_line, ColoursHoldWhileOnePaletteServesManyLines)
{
    s.tile(1, [](uint32_t x, uint32_t) { return (2 * x + 1) & 15; });
    for (uint32_t column = 0; column < PLANE_W; ++column)
        s.name(B, PLANE_W, column, 0, uint16_t(0x0001 | (column & 3) << 13 | (column & 4) << 9));
    auto entries = [this] {
        std::vector<int> e;
        for (int x = 0; x < 320; ++x)
            e.push_back(s.entry_at(x, 0));
        return e;
    };
    const int changed = 16 + 5;  // palette line 1, colour 5
    s.draw_line(0);
    const std::vector<int> first = entries();
    EXPECT_EQ(std::count(first.begin(), first.end(), changed), 10);
    for (int n = 0; n < 100; ++n)
        s.draw_line(0);
    EXPECT_EQ(entries(), first);

    std::vector<uint32_t> held;
    for (int x = 0; x < 320; ++x)
        held.push_back(s.pixel(x, 0));
    s.cram(changed, 0x0000);  // black: a colour no other entry has
    for (int n = 0; n < 100; ++n) {
        s.draw_line(0);
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(s.pixel(x, 0), first[size_t(x)] == changed ? 0u : held[size_t(x)])
                << "x " << x << " line " << n;
    }
    EXPECT_TRUE(s.guards_intact());
}

TEST_P(render_line, RepeatedCellsShowWhatTheirOwnNamesDraw)
{
    // A row of one name with a few cells of another: runs of equal cells
    // are copied from the cell before, the rest converted, and a run may
    // end on any cell, the last included. Drawn many times, so that the
    // 32-bit colour pairs serve too.
    s.solid_tile(1, 1);
    s.solid_tile(2, 2);
    const std::vector<uint32_t> others[] = {{}, {39}, {0}, {1, 2}, {38}, {20, 21, 22}, {0, 2, 4, 39}};
    for (const auto& cells : others) {
        for (uint32_t c = 0; c < PLANE_W; ++c)
            s.name(B, PLANE_W, c, 0, 0x0001);
        for (uint32_t c : cells)
            s.name(B, PLANE_W, c, 0, 0x0002);
        for (int n = 0; n < 40; ++n) {
            s.draw_line(0);
            for (int x = 0; x < 320; ++x) {
                const bool other = std::find(cells.begin(), cells.end(), uint32_t(x / 8)) != cells.end();
                ASSERT_EQ(s.entry_at(x, 0), other ? 2 : 1) << "x " << x << " draw " << n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, render_line, testing::Values(15u, 16u, 32u),
                         [](const testing::TestParamInfo<uint32_t>& i) {
                             return std::to_string(i.param) + "bits";
                         });

TEST(render_line_bitmaps, UnfitBitmapsAreLeftAlone)
{
    scene s(32);
    screen_bitmap small = s.bitmap;
    const screen_bitmap unfit[] = {
        {nullptr, 336, 240, 336 * 4, 32},         {s.bitmap.pixels, 320, 240, 336 * 4, 32},
        {s.bitmap.pixels, 336, 224, 336 * 4, 32}, {s.bitmap.pixels, 336, 240, 336 * 2, 32},
        {s.bitmap.pixels, 336, 240, 336 * 4, 0},  {s.bitmap.pixels, 336, 240, 336 * 4, 48},
    };
    for (const screen_bitmap& b : unfit) {
        small = b;
        vdp_draw_line(&s.v, &small, 0);
        vdp_draw_frame(&s.v, &small, 0, 224, 0xFF);
    }
    vdp_draw_line(&s.v, nullptr, 0);
    s.draw_line(-1);
    s.draw_line(224);
    for (int x = -8; x < 328; ++x)
        ASSERT_EQ(s.pixel(x, 0), 0u) << x;
    EXPECT_TRUE(s.guards_intact());
}

}  // namespace
