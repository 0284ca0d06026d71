// cadenzo_render FILE.mid|FILE.gym OUT.wav [--polyphony N]
// Converts one music file with the default instrument library and renders
// its whole preview into a 16-bit stereo WAV file at 22050 Hz.
#include <cstdint>
#include <cstdio>
#include <string>

#include "number_option.h"
#include "render_song.h"

namespace {

constexpr int kExitUsage = 2;
constexpr uint64_t kMaxPolyphony = 255;

class StderrMessages final : public cadenzo::IMessageBox {
public:
    void Show(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

int Usage()
{
    std::fprintf(stderr, "usage: cadenzo_render FILE.mid|FILE.gym OUT.wav [--polyphony N]\n");
    return kExitUsage;
}

bool ParsePolyphony(const char* text, uint32_t& value)
{
    uint64_t v = 0;
    if (!fileio::parse_number(text, kMaxPolyphony, v) || v == 0)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
        return Usage();
    cadenzo::RenderRequest request{argv[1], argv[2], std::nullopt};
    if (argc == 5) {
        uint32_t polyphony = 0;
        if (std::string(argv[3]) != "--polyphony" || !ParsePolyphony(argv[4], polyphony))
            return Usage();
        request.polyphony = polyphony;
    }
    StderrMessages messages;
    return cadenzo::RenderSongToWav(request, messages);
}
