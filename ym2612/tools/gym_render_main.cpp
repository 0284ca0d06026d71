// gym_render FILE.gym OUT.wav: hear and measure the console's sound chips.
#include <cstdio>
#include <string>

#include "gym_render.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gym_render FILE.gym OUT.wav\n");
        return 1;
    }
    std::string error;
    if (!gym_render_file(argv[1], argv[2], error)) {
        std::fprintf(stderr, "gym_render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
