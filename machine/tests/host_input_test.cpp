// Key codes, the default pad table and the pad words built from an input
// state.
#include "input.h"
#include "key_tables.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Both pad words hold a 0 for a pressed button, so the idle word has its twelve button bits set.
// Pressing A, bit 12, leaves 0xF203F.
constexpr uint32_t RELEASED = 0xF303F;
constexpr uint32_t UP = 1u << 0, LEFT = 1u << 2, A = 1u << 12, START = 1u << 13, MODE = 1u << 19;

// Each joystick owns a block of 256 codes from 0x10000 on: button 31 of joystick 31 has part 0x2F
// and so code 0x11F2F.
uint32_t joystick(uint32_t j, uint32_t part) { return 0x10000 + 256 * j + part; }

struct pad_case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; each works only on the
    // state handed to it.
    void (*press)(input_state&);
    // Nonzero drops the keyboard alone: the up and left case sets it and still expects the
    // joystick's presses.
    int ignore_keyboard;
    uint32_t pad1;
    uint32_t pad2;
};

const pad_case pad_cases[] = {
    {"nothing", [](input_state&) {}, 0, RELEASED, RELEASED},
    {"Z is pad 1 A", [](input_state& s) { s.keyboard[0x2C] = 1; }, 0, RELEASED & ~A, RELEASED},
    {"an inactive window ignores the keyboard", [](input_state& s) { s.keyboard[0x2C] = 1; }, 1,
     RELEASED, RELEASED},
    {"Return and F", [](input_state& s) { s.keyboard[0x1C] = s.keyboard[0x21] = 1; }, 0,
     RELEASED & ~(START | MODE), RELEASED},
    {"joystick up and left press two buttons",
     [](input_state& s) {
         s.joystick_count = 1;
         s.joysticks[0].x = -1000;
         s.joysticks[0].y = -1000;
     },
     1, RELEASED, RELEASED & ~(UP | LEFT)},
    {"joystick button 0 is pad 2 A",
     [](input_state& s) {
         s.joystick_count = 1;
         s.joysticks[0].buttons[0] = 1;
     },
     0, RELEASED, RELEASED & ~A},
    {"without a joystick its state presses nothing",
     [](input_state& s) { s.joysticks[0].buttons[0] = 1; }, 0, RELEASED, RELEASED},
};

TEST(host_input, default_pads_from_keyboard_and_joystick)
{
    for (const pad_case& c : pad_cases) {
        input_state s{};
        c.press(s);
        uint32_t words[2] = {};
        md_build_pad_words(s, pad_code, c.ignore_keyboard, words);
        EXPECT_EQ(words[0], c.pad1) << c.name;
        EXPECT_EQ(words[1], c.pad2) << c.name;
    }
}

TEST(host_input, code_spaces)
{
    input_state s{};
    // Scan codes start at 0, virtual keys at 512 and joysticks at 0x10000, so key 0x41 is found
    // under code 0x241.
    s.keyboard[0xC8] = 1;
    s.virtual_keys[0x41] = 1;
    s.joystick_count = INPUT_MAX_JOYSTICKS;
    s.joysticks[31].buttons[31] = 1;
    // An axis must pass 500 to count, so 501 presses part 4 while exactly 500 leaves part 2
    // released.
    s.joysticks[2].x = 501;
    s.joysticks[3].y = 500;  // not beyond the threshold
    EXPECT_TRUE(input_code_pressed(s, 0xC8));
    EXPECT_TRUE(input_code_pressed(s, 512 + 0x41));
    EXPECT_TRUE(input_code_pressed(s, joystick(31, 0x10 + 31)));
    EXPECT_TRUE(input_code_pressed(s, joystick(2, 4)));
    EXPECT_FALSE(input_code_pressed(s, joystick(3, 2)));
    // The gaps must not alias a pressed key: 0x1C8 has the low byte of the pressed 0xC8, 0x300 is
    // one past the last virtual key and 0x12000 lies one block after joystick 31.
    for (uint32_t never :
         {0x1C8u, 0x300u, 0x10000u, joystick(0, 5), joystick(0, 0x0F), 0x12000u, 0xFFFFFFFFu})
        EXPECT_FALSE(input_code_pressed(s, never)) << std::hex << never;
}

TEST(host_input, key_tables_hold_each_code_once_and_the_default_keys)
{
    std::set<uint8_t> codes;
    for (int i = 0; i < scan_code_key_count; ++i)
        EXPECT_TRUE(codes.insert(scan_code_keys[i].code).second) << int(scan_code_keys[i].code);
    const key_mapping defaults[] = {
        {0xC8, SDL_SCANCODE_UP},    {0xD0, SDL_SCANCODE_DOWN},   {0xCB, SDL_SCANCODE_LEFT},
        {0xCD, SDL_SCANCODE_RIGHT}, {0x2C, SDL_SCANCODE_Z},      {0x2D, SDL_SCANCODE_X},
        {0x2E, SDL_SCANCODE_C},     {0x1C, SDL_SCANCODE_RETURN}, {0x1E, SDL_SCANCODE_A},
        {0x1F, SDL_SCANCODE_S},     {0x20, SDL_SCANCODE_D},      {0x21, SDL_SCANCODE_F},
    };
    for (const key_mapping& d : defaults) {
        bool found = false;
        for (int i = 0; i < scan_code_key_count; ++i)
            found |= scan_code_keys[i].code == d.code && scan_code_keys[i].scancode == d.scancode;
        EXPECT_TRUE(found) << int(d.code);
    }
    // A second set, because virtual codes live in their own range and may repeat a scan code's
    // number.
    std::set<uint8_t> virtual_codes;
    for (int i = 0; i < virtual_key_count; ++i)
        EXPECT_TRUE(virtual_codes.insert(virtual_keys[i].code).second) << int(virtual_keys[i].code);
}

}  // namespace
