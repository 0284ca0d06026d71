// Where the keyboard codes of the pad table are found among SDL's scan codes.
#pragma once

#include <SDL.h>

#include <cstdint>

struct key_mapping {
    uint8_t code;
    SDL_Scancode scancode;
};

// PC set-1 scan codes, as DirectInput numbers the keys.
extern const key_mapping scan_code_keys[];
extern const int scan_code_key_count;
// Windows virtual-key codes.
extern const key_mapping virtual_keys[];
extern const int virtual_key_count;
