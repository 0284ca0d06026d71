// vantrix_headless: runs a ROM image on the console machine without a window
// and writes what was asked of the machine's memories, sound and picture.
//
//   vantrix_headless ROM [--frames N] [--wram FILE] [--vram FILE] [--cram FILE]
//                        [--wav FILE] [--picture FILE.bmp] [--pad1 HEX]
#include "bmp_file.h"
#include "fileio.h"
#include "m68k.h"
#include "md_frame.h"
#include "md_machine.h"
#include "md_sound.h"
#include "number_option.h"
#include "standard_output.h"
#include "wav_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The surface has an 8-pixel border on each side of the picture: 320 + 16 by 224 + 16.
constexpr uint32_t SURFACE_WIDTH = 336;
constexpr uint32_t SURFACE_HEIGHT = 240;
constexpr uint32_t PICTURE_WIDTH = 320;
constexpr uint32_t PICTURE_HEIGHT = 224;
constexpr uint32_t PICTURE_MARGIN = 8;
constexpr uint32_t SURFACE_BITS = 32;
constexpr long DEFAULT_FRAMES = 60;
constexpr long MAX_FRAMES = 1000000;
constexpr size_t MAX_ROM_SIZE = MD_CART_SPACE_END;  // all of cartridge space
// The WAV writer has a fixed rate of its own; if the machine's differed, the file would play at
// the wrong speed.
static_assert(MD_SAMPLE_RATE == fileio::wav_rate);

struct options {
    std::string rom;
    long frames = DEFAULT_FRAMES;
    std::string wram, vram, cram, wav, picture;
    bool pad1_set = false;
    uint32_t pad1 = MD_PAD_RELEASED;
};

int usage()
{
    std::fprintf(stderr,
                 "usage: vantrix_headless ROM [--frames N] [--wram FILE] [--vram FILE] [--cram FILE]\n"
                 "                        [--wav FILE] [--picture FILE.bmp] [--pad1 HEX]\n");
    return 2;
}

// Each option with a value; false for an unknown option or a bad value.
bool parse_option(options& o, const std::string& name, const char* value)
{
    uint64_t n = 0;
    if (name == "--frames") {
        if (!fileio::parse_number(value, MAX_FRAMES, n))
            return false;
        o.frames = static_cast<long>(n);
        return true;
    }
    if (name == "--pad1") {
        if (!fileio::parse_hex_number(value, UINT32_MAX, n))
            return false;
        o.pad1 = static_cast<uint32_t>(n);
        o.pad1_set = true;
        return true;
    }
    std::string* const files[] = {&o.wram, &o.vram, &o.cram, &o.wav, &o.picture};
    const char* const names[] = {"--wram", "--vram", "--cram", "--wav", "--picture"};
    for (size_t i = 0; i < std::size(names); ++i)
        if (name == names[i] && value) {
            *files[i] = value;
            return true;
        }
    return false;
}

bool parse(int argc, char** argv, options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            if (!o.rom.empty())
                return false;
            o.rom = arg;
            continue;
        }
        // An option takes the next argument whatever it looks like, so "--wav --vram" names a file
        // "--vram". As the last argument it gets null, which parse_option refuses for each option.
        const char* value = i + 1 < argc ? argv[++i] : nullptr;
        if (!parse_option(o, arg, value)) {
            std::fprintf(stderr, "vantrix_headless: bad option %s\n", arg.c_str());
            return false;
        }
    }
    return !o.rom.empty();
}

bool complain(const fileio::result& r)
{
    if (!r)
        std::fprintf(stderr, "vantrix_headless: %s\n", r.message.c_str());
    return r.ok;
}

bool load_rom(md_machine* m, const std::string& path)
{
    std::vector<uint8_t> image;
    const fileio::result read = fileio::read_file(path, MAX_ROM_SIZE, image);
    if (!read) {
        std::fprintf(stderr, "vantrix_headless: cannot read ROM %s\n", read.message.c_str());
        return false;
    }
    if (image.empty()) {
        std::fprintf(stderr, "vantrix_headless: %s is not a ROM image (0 bytes; 1 to %zu expected)\n",
                     path.c_str(), MAX_ROM_SIZE);
        return false;
    }
    if (!md_load_cart(m, image.data(), static_cast<int32_t>(image.size()))) {
        std::fprintf(stderr, "vantrix_headless: out of memory for %s\n", path.c_str());
        return false;
    }
    return true;
}

// No output may replace the ROM or another output of the same run.
bool check_paths(const options& o)
{
    return complain(fileio::check_outputs({o.rom}, {o.wram, o.vram, o.cram, o.wav, o.picture}));
}

// Every output of the run: all begun before the run, so that one that
// cannot be made fails it before anything is written, and put in place
// together after it, so that a run that fails replaces no file.
struct run_outputs {
    fileio::output_set set;
    fileio::output_file wram, vram, cram, picture;
    fileio::wav_output wav;
};

bool begin_outputs(run_outputs& out, const options& o)
{
    const std::pair<fileio::output_file*, const std::string*> files[] = {
        {&out.wram, &o.wram}, {&out.vram, &o.vram}, {&out.cram, &o.cram}, {&out.picture, &o.picture}};
    for (const auto& [file, path] : files)
        if (!complain(fileio::output_set_begin(out.set, *file, *path)))
            return false;
    return o.wav.empty() || complain(fileio::wav_begin(out.wav, o.wav, out.set));
}

// The memories and the picture into their temporaries; the set's commit
// reports a write that failed.
void write_outputs(run_outputs& out, const md_machine* m, const options& o,
                   const std::vector<uint32_t>& surface)
{
    std::vector<uint8_t> wram(m->work_ram, m->work_ram + MD_WORK_RAM_SIZE);
    md_swap_bytes(wram.data(), static_cast<int32_t>(wram.size()));
    const uint32_t* top_left = surface.data() + PICTURE_MARGIN * SURFACE_WIDTH + PICTURE_MARGIN;
    const std::vector<uint8_t> picture =
        o.picture.empty() ? std::vector<uint8_t>()
                          : fileio::bmp_bytes(top_left, PICTURE_WIDTH, PICTURE_HEIGHT, SURFACE_WIDTH);
    const struct {
        fileio::output_file& file;
        const std::string& path;
        const uint8_t* data;
        size_t size;
    } memories[] = {{out.wram, o.wram, wram.data(), wram.size()},
                    {out.vram, o.vram, m->vdp.vram, VDP_VRAM_SIZE},
                    {out.cram, o.cram, m->vdp.cram, VDP_CRAM_SIZE},
                    {out.picture, o.picture, picture.data(), picture.size()}};
    for (const auto& w : memories)
        if (!w.path.empty())
            fileio::output_write(w.file, w.data, w.size);
    if (!o.wav.empty())
        fileio::wav_end(out.wav);
}

}  // namespace

int main(int argc, char** argv)
{
    options o;
    if (!parse(argc, argv, o))
        return usage();

    auto storage = std::make_unique<md_machine>();
    md_machine* m = md_construct(storage.get());
    md_instance = m;
    struct destroy_at_exit {
        md_machine* m;
        ~destroy_at_exit()
        {
            md_destroy(m);
            md_instance = nullptr;
        }
    } guard{m};
    if (!m->ram_block) {
        std::fprintf(stderr, "vantrix_headless: out of memory\n");
        return 1;
    }
    if (!check_paths(o))
        return 1;
    run_outputs out;
    if (!begin_outputs(out, o))
        return 1;
    sound_chips_init();
    if (!load_rom(m, o.rom))
        return 1;
    if (o.pad1_set)
        m->pad_state[0] = o.pad1;
    debug_state.store(DEBUG_RUN_REQUEST, std::memory_order_relaxed);

    // The sound goes to its file frame by frame.
    std::vector<uint32_t> surface(SURFACE_WIDTH * SURFACE_HEIGHT);
    const screen_bitmap bitmap{reinterpret_cast<uint8_t*>(surface.data()), SURFACE_WIDTH, SURFACE_HEIGHT,
                               SURFACE_WIDTH * 4, SURFACE_BITS};
    const frame_sound block{sound_left, sound_right, MD_SAMPLES_PER_FRAME};
    for (long f = 0; f < o.frames; ++f) {
        md_run_frame(m, &bitmap, &block);
        if (!o.wav.empty())
            fileio::wav_write_sides(out.wav, sound_left, sound_right, MD_SAMPLES_PER_FRAME);
    }
    std::printf("frames %ld pc 0x%06X\n", o.frames, m68k_state.pc & 0xFFFFFF);
    write_outputs(out, m, o, surface);
    // A run whose report is lost has failed, and a failed run replaces
    // nothing: the outputs' temporaries go with `out`.
    if (!fileio::finish_standard_output("vantrix_headless"))
        return 1;
    return complain(fileio::output_set_commit(out.set)) ? 0 : 1;
}
