#include "message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

bool headless()
{
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return driver && std::strcmp(driver, "dummy") == 0;
}

}  // namespace

void md_message_box(const char* text)
{
    // SDL has no question icon; the information box is the nearest.
    if (!headless() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "", text, nullptr) == 0)
        return;
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}
