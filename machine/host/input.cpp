/*
 * Turns SDL's keyboard and joystick state into the two active-low pad words. On the window thread,
 * input_refresh fills a local state and publishes it in `latest` under snapshot_lock. On the
 * emulation thread, md_poll_pads copies that into `current` and resolves the codes of pad_code
 * against the copy, so the lock is held for the copy alone. input_setup has to succeed in opening
 * the joystick subsystem before a refresh does anything, and input_release clears the published
 * state again.
 */
#include "input.h"

#include "key_tables.h"
#include "md_machine.h"
#include "md_window.h"
#include "message_box.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

// Writable, since read_vantrix_ini overwrites entries. A 0 entry has no special meaning: it is
// looked up as keyboard[0] like other codes below 256.
uint32_t pad_code[PAD_CODE_COUNT] = {
    0xC8,    0xD0,    0xCB,    0xCD,    0x2C,    0x2D,    0x2E,    0x1C,  // pad 1: arrows, Z X C, Return
    0x1E,    0x1F,    0x20,    0x21,    0,       0,       0,       0,     // A S D F
    0x10001, 0x10002, 0x10003, 0x10004, 0x10010, 0x10012, 0x10013, 0x10011,  // pad 2: joystick 0
    0x10014, 0x10015, 0x10016, 0x10017, 0,       0,       0,       0,
};

const uint32_t pad_button_masks[PAD_BUTTONS] = {
    1u << 0,  1u << 1,  1u << 2,  1u << 3,   // Up Down Left Right
    1u << 12, 1u << 4,  1u << 5,  1u << 13,  // A B C Start
    1u << 18, 1u << 17, 1u << 16, 1u << 19,  // X Y Z Mode
};

namespace {

constexpr uint32_t JOYSTICK_SHIFT = 8;
constexpr uint32_t JOYSTICK_PART = 0xFF;
constexpr uint32_t JOYSTICK_UP = 1;
constexpr uint32_t JOYSTICK_DOWN = 2;
constexpr uint32_t JOYSTICK_LEFT = 3;
constexpr uint32_t JOYSTICK_RIGHT = 4;
constexpr uint32_t JOYSTICK_BUTTON = 0x10;
// Exclusive end: 0x10000 + (32 << 8) = 0x12000, which keeps the joystick number taken from a code
// at 31 or less.
constexpr uint32_t JOYSTICK_CODE_END = KEY_CODE_JOYSTICK + (INPUT_MAX_JOYSTICKS << JOYSTICK_SHIFT);
constexpr int32_t SDL_AXIS_FULL = 32767;

// Window thread.
SDL_Joystick* joysticks[INPUT_MAX_JOYSTICKS];
int joystick_count = 0;
bool input_open = false;
bool keyboard_device = false;

// Handed from the window thread to the emulation thread.
std::mutex snapshot_lock;
input_state latest{};

// Emulation thread.
input_state current{};

int joystick_code_pressed(const input_state& s, uint32_t code)
{
    // Bits 8 and up number the joystick, the low byte names the part: 0x10112 gives j = 1 and part
    // 0x12, button 2 of joystick 1.
    const uint32_t j = (code - KEY_CODE_JOYSTICK) >> JOYSTICK_SHIFT;
    const uint32_t part = code & JOYSTICK_PART;
    // A code for a joystick that is not open reads as released.
    if (static_cast<int32_t>(j) >= s.joystick_count)
        return 0;
    const joystick_state& js = s.joysticks[j];
    switch (part) {
    // SDL's y axis grows downwards, so up is the negative side. The comparisons are strict:
    // exactly 500 does not press.
    case JOYSTICK_UP: return js.y < -INPUT_AXIS_THRESHOLD;
    case JOYSTICK_DOWN: return js.y > INPUT_AXIS_THRESHOLD;
    case JOYSTICK_LEFT: return js.x < -INPUT_AXIS_THRESHOLD;
    case JOYSTICK_RIGHT: return js.x > INPUT_AXIS_THRESHOLD;
    default: break;
    }
    if (part >= JOYSTICK_BUTTON && part < JOYSTICK_BUTTON + INPUT_JOYSTICK_BUTTONS)
        return js.buttons[part - JOYSTICK_BUTTON] != 0;
    return 0;
}

int32_t scaled_axis(SDL_Joystick* j, int axis)
{
    const int32_t v = SDL_JoystickGetAxis(j, axis);
    // The product fits 32 bits (at most 32768 * 1000) and the division truncates: 16416 gives 500,
    // not yet a press, and 16417 gives 501.
    return std::clamp(v * INPUT_AXIS_RANGE / SDL_AXIS_FULL, -INPUT_AXIS_RANGE, INPUT_AXIS_RANGE);
}

void take_keys(const key_mapping* table, int count, uint8_t* out)
{
    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    std::memset(out, 0, INPUT_KEYS);
    // Presses only ever set a byte, so if several table entries share a code, one held key among
    // them is enough. The test against n keeps the lookup inside SDL's array.
    for (int i = 0; i < count; ++i)
        if (table[i].scancode < n && keys[table[i].scancode])
            out[table[i].code] = 1;
}

void take_joystick(SDL_Joystick* j, joystick_state* out)
{
    // A missing axis reads as centred, so its directions stay released.
    out->x = SDL_JoystickNumAxes(j) > 0 ? scaled_axis(j, 0) : 0;
    out->y = SDL_JoystickNumAxes(j) > 1 ? scaled_axis(j, 1) : 0;
    // Buttons past the 32nd are dropped; those the joystick lacks stay 0 from the memset.
    const int buttons = std::min(SDL_JoystickNumButtons(j), INPUT_JOYSTICK_BUTTONS);
    std::memset(out->buttons, 0, sizeof out->buttons);
    for (int b = 0; b < buttons; ++b)
        out->buttons[b] = SDL_JoystickGetButton(j, b) ? 1 : 0;
}

}  // namespace

int input_code_pressed(const input_state& s, uint32_t code)
{
    if (code < INPUT_KEYS)
        return s.keyboard[code] != 0;
    if (code >= KEY_CODE_VIRTUAL && code < KEY_CODE_KEYBOARD_END)
        return s.virtual_keys[code - KEY_CODE_VIRTUAL] != 0;
    if (code > KEY_CODE_JOYSTICK && code < JOYSTICK_CODE_END)
        return joystick_code_pressed(s, code);
    return 0;
}

// Starts each word with all buttons released and clears one bit per pressed button. With the
// default table, button 0 of joystick 0 (0x10010) is codes[20], so p = 1 and i = 4, and bit 12 of
// words[1] goes low.
void md_build_pad_words(const input_state& s, const uint32_t codes[PAD_CODE_COUNT], int ignore_keyboard,
                        uint32_t words[2])
{
    for (int p = 0; p < 2; ++p) {
        words[p] = MD_PAD_RELEASED;
        for (int i = 0; i < PAD_BUTTONS; ++i) {
            const uint32_t code = codes[PAD_CODES_PER_PAD * p + i];
            // Skips scan codes and virtual-key codes alike, as both lie below 768; joystick codes
            // still count.
            if (ignore_keyboard && code < KEY_CODE_KEYBOARD_END)
                continue;
            if (input_code_pressed(s, code))
                words[p] &= ~pad_button_masks[i];
        }
    }
}

// The window must exist first, because its handle decides keyboard_device. Without it the result
// is 0, yet input_open stays set and the joysticks stay open, so input_refresh goes on with the
// virtual-key table.
int input_setup()
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        md_message_box("DirectInput Create Error,Please check if you install DirectX5.0 latter!");
        return 0;
    }
    input_open = true;
    keyboard_device = md_win_handle() != nullptr;
    joystick_count = 0;
    const int attached = SDL_NumJoysticks();
    // Joysticks are numbered by successful opens, without gaps: if device 0 fails to open, device
    // 1 becomes joystick 0 in the key codes.
    for (int i = 0; i < attached && joystick_count < INPUT_MAX_JOYSTICKS; ++i) {
        SDL_Joystick* j = SDL_JoystickOpen(i);
        if (j)
            joysticks[joystick_count++] = j;
    }
    if (!keyboard_device) {
        md_message_box("I cann't create Keyboard,Please call me!");
        return 0;
    }
    return 1;
}

void input_release()
{
    for (int i = 0; i < joystick_count; ++i)
        SDL_JoystickClose(joysticks[i]);
    joystick_count = 0;
    if (input_open)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    input_open = false;
    keyboard_device = false;
    std::lock_guard<std::mutex> guard(snapshot_lock);
    // Lets go of everything held: without this, the next poll would still see keys from the last
    // snapshot as pressed.
    latest = input_state{};
}

void input_refresh()
{
    if (!input_open)
        return;
    input_state s{};
    if (keyboard_device)
        take_keys(scan_code_keys, scan_code_key_count, s.keyboard);
    else
        take_keys(virtual_keys, virtual_key_count, s.virtual_keys);
    s.joystick_count = joystick_count;
    for (int i = 0; i < joystick_count; ++i)
        take_joystick(joysticks[i], &s.joysticks[i]);
    std::lock_guard<std::mutex> guard(snapshot_lock);
    // Without a keyboard device the scan-code state keeps its last contents.
    if (!keyboard_device)
        std::memcpy(s.keyboard, latest.keyboard, sizeof s.keyboard);
    latest = s;
}

void input_poll()
{
    std::lock_guard<std::mutex> guard(snapshot_lock);
    // Copies the whole state, so both pad words and later input_key_pressed calls agree on one
    // moment until the next poll.
    current = latest;
}

int input_key_pressed(uint32_t code) { return input_code_pressed(current, code); }

void md_poll_pads(uint32_t words[2], int ignore_keyboard)
{
    input_poll();
    md_build_pad_words(current, pad_code, ignore_keyboard, words);
}
