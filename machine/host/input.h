// The pads from the PC's keyboard and joysticks.
//
// Key codes: 0-255 a keyboard scan code (the PC set-1 codes DirectInput
// numbers its keys with, e.g. 0xC8 Up, 0x2C Z); 512-767 a Windows
// virtual-key code + 512, read only while there is no keyboard device;
// 0x10001-0x10004 + 256 j joystick j up, down, left, right (axis beyond
// +-500 of +-1000); 0x10010 + 256 j + b joystick j button b. Anything else
// never presses.
//
// The window thread takes a snapshot of SDL's keyboard and joystick state
// after every event pump; each poll of the emulation thread copies the
// latest snapshot.
#pragma once

#include <cstdint>

constexpr int PAD_CODE_COUNT = 32;
constexpr int PAD_BUTTONS = 12;
constexpr int PAD_CODES_PER_PAD = 16;
constexpr int INPUT_MAX_JOYSTICKS = 32;
constexpr int INPUT_JOYSTICK_BUTTONS = 32;
constexpr int INPUT_KEYS = 256;
constexpr int32_t INPUT_AXIS_RANGE = 1000;
constexpr int32_t INPUT_AXIS_THRESHOLD = 500;
constexpr uint32_t KEY_CODE_VIRTUAL = 512;
constexpr uint32_t KEY_CODE_KEYBOARD_END = 768;  // codes below are keyboard codes
constexpr uint32_t KEY_CODE_JOYSTICK = 0x10000;

struct joystick_state {
    int32_t x;
    int32_t y;
    uint8_t buttons[INPUT_JOYSTICK_BUTTONS];
};

struct input_state {
    uint8_t keyboard[INPUT_KEYS];      // by scan code; non-zero = pressed
    uint8_t virtual_keys[INPUT_KEYS];  // by virtual-key code, without a keyboard device
    int32_t joystick_count;
    joystick_state joysticks[INPUT_MAX_JOYSTICKS];
};

// The key codes of the buttons: pad 1 entries 0-11, pad 2 entries 16-27, in
// the order Up Down Left Right A B C Start X Y Z Mode.
extern uint32_t pad_code[PAD_CODE_COUNT];
// The pad word bit of each button, in that order.
extern const uint32_t pad_button_masks[PAD_BUTTONS];

// Whether a code is pressed in a state.
int input_code_pressed(const input_state& state, uint32_t code);
// Both pad words (active low) from a state and a code table.
void md_build_pad_words(const input_state& state, const uint32_t codes[PAD_CODE_COUNT],
                        int ignore_keyboard, uint32_t words[2]);

// Window thread: opens the joysticks (messages on failure); 1 on success.
int input_setup();
// Window thread: closes the joysticks; no snapshot is taken afterwards.
void input_release();
// Window thread: the snapshot after an event pump.
void input_refresh();

// Emulation thread: takes the latest snapshot.
void input_poll();
int input_key_pressed(uint32_t code);
// Polls and rebuilds both pad words.
void md_poll_pads(uint32_t words[2], int ignore_keyboard);
