// Writes the seeds of the harnesses whose inputs the tests build in code
// rather than keep as files: MIDI files, GYM logs, project files and
// "vantrix.ini" texts made the way the tests make them, and the port write
// streams of the GYM logs for the two sound chips.
//
//   make_seeds DIR     writes DIR/midi, DIR/gym, DIR/project, DIR/vantrix_ini,
//                      DIR/ym2612 and DIR/psg
#include "project_file.h"
#include "gym_test_builder.h"
#include "midi_test_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;
using cadenzo::test::Cat;
using cadenzo::test::GymBuilder;
using cadenzo::test::SmfBuilder;

bool put(const std::filesystem::path& dir, const std::string& name, const bytes& data)
{
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    // Tested after the close, because a buffered write may fail only when it is flushed; a failed
    // open ends up here too.
    if (!out) {
        std::fprintf(stderr, "make_seeds: cannot write %s\n", (dir / name).c_str());
        return false;
    }
    return true;
}

std::vector<bytes> midi_files()
{
    const bytes tempo = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    // Each event is a delta time and a message: program 5, volume 100, pan 20, note 60 on, key
    // pressure after 0x60 = 96 ticks, note off 64 ticks later, then all notes off.
    const bytes controls = {0x00, 0xC0, 5,    0x00, 0xB0, 7,    100,  0x00, 0xB0,
                            10,   20,   0x00, 0x90, 60,   90,   0x60, 0xA0, 60,
                            50,   0x40, 0x80, 60,   0,    0x00, 0xB0, 123,  0};
    // Status 0x99 is a note-on for the tenth channel, the drum channel of General MIDI. Note 36
    // ends with a real note-off (0x89), note 38 with a note-on of velocity 0, so both ways of
    // releasing are covered.
    const bytes drums = {0x00, 0x99, 36, 100, 0x30, 0x89, 36, 0, 0x00, 0x99, 38, 90, 0x30, 0x99, 38, 0};
    // The division 0xE728 of the last file has its top bit set: 0xE7 is -25, for 25 frames a
    // second, and 0x28 is 40 ticks a frame, which makes 1000 ticks a second.
    return {
        SmfBuilder(0, 1, 500).Track({0x00, 0x40, 0x00, 0x90, 60, 1}).Bytes(),
        cadenzo::test::RunningStatusFile(),
        SmfBuilder(1, 3, 96)
            .Track(controls)
            .Track(drums)
            .Track(Cat({tempo, {0x00, 0xFF, 0x2F, 0x00}}))
            .Bytes(),
        SmfBuilder(0, 1, 0xE728).Track(controls).Bytes(),  // SMPTE time division
    };
}

// The first log keys channel 1 on and off with no frame between. The second sets a PSG tone period
// in two writes (0x80, then 0x10, gives 0x100) and sends one DAC byte through registers 0x2B and
// 0x2A. The third keys a channel that was given no voice or pitch.
std::vector<GymBuilder> gym_logs()
{
    const uint8_t tl[4] = {0x7F, 0x7F, 0x10, 0x00};
    return {
        GymBuilder()
            .Voice(0, 4, tl)
            .Write(0, 0xB4, 0x80)
            .Pitch(0, 5, 523)
            .Key(0, 0xF)
            .Key(1, 0xF)
            .Key(1, 0x0)
            .Frame(3)
            .Key(0, 0xF)
            .Frame()
            .Key(0, 0x0)
            .Frame(),
        GymBuilder()
            .Voice(3, 7, tl)
            .Pitch(3, 4, 700)
            .Key(3, 0xF)
            .Psg(0x9F)
            .Psg(0x80)
            .Psg(0x10)
            .Frame(2)
            .Write(0, 0x2B, 0x80)
            .Write(0, 0x2A, 0x40)
            .Frame()
            .Key(3, 0)
            .Frame(),
        GymBuilder().Key(0, 0xF).Frame(2),
    };
}

// A GYM log's writes as the harnesses' streams: (port, value) pairs for the
// FM chip, (write, samples) pairs for the PSG.
bytes fm_stream(const bytes& commands)
{
    // Commands 1 and 2 become an address write and a data write to ports 0/1 or 2/3. The harness
    // takes the port from bits 0-1 and the sample count from the bits above, so 8 << 2 renders 8
    // samples after the data: 01 2A 40 becomes 00 2A 21 40.
    bytes out;
    for (size_t i = 0; i < commands.size();) {
        const uint8_t c = commands[i];
        if ((c == 1 || c == 2) && i + 2 < commands.size()) {
            const uint8_t part = static_cast<uint8_t>(2 * (c - 1));
            out.insert(out.end(), {part, commands[i + 1], static_cast<uint8_t>(part + 1 + (8 << 2)),
                                   commands[i + 2]});
            i += 3;
        } else {
            i += c == 3 ? 2 : 1;
        }
    }
    return out;
}

// Keeps only command 3, giving each write 32 samples, and steps over frame ends (1 byte) and FM
// writes (3 bytes): 00 01 28 F0 03 9F becomes 9F 20.
bytes psg_stream(const bytes& commands)
{
    bytes out;
    for (size_t i = 0; i < commands.size();) {
        const uint8_t c = commands[i];
        if (c == 3 && i + 1 < commands.size())
            out.insert(out.end(), {commands[i + 1], 32});
        i += c == 3 ? 2 : c == 0 ? 1 : 3;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    bool ok = true;

    const std::vector<bytes> midi = midi_files();
    // The MIDI harness takes its settings from the first byte, so the index goes in front of the
    // file: 1 gives polyphony 2 and channel mask 37.
    for (size_t i = 0; i < midi.size(); ++i)
        ok &= put(root / "midi", "song" + std::to_string(i) + ".mid",
                  Cat({{static_cast<uint8_t>(i)}, midi[i]}));

    const std::vector<GymBuilder> gym = gym_logs();
    for (size_t i = 0; i < gym.size(); ++i) {
        const std::string n = std::to_string(i);
        ok &= put(root / "gym", "plain" + n + ".gym", gym[i].Plain());
        ok &= put(root / "gym", "headed" + n + ".gym", gym[i].WithHeader());
        ok &= put(root / "ym2612", "log" + n, fm_stream(gym[i].Commands()));
        ok &= put(root / "psg", "log" + n, psg_stream(gym[i].Commands()));
    }

    cadenzo::ProjectData project;
    project.library_path = "/music/own.gin";
    project.current = 1;
    project.files = {{"/music/a.mid", 3, 0x3F, 0}, {"/music/b.gym", 6, 0x21, 0}};
    ok &= put(root / "project", "two_files.prj", cadenzo::PackProject(project));
    ok &= put(root / "project", "empty.prj", cadenzo::PackProject({}));

    // Index 36 lies past the harness's 32 codes and would fall on 4 if it were wrapped; the long
    // index does not fit in 64 bits.
    const std::string ini = "pad_code[4] 0x1E\npad_code[36] 0x1E\npad_code[7] 034\n"
                            "pad_code[99999999999999999999] 5\ncountry_ver 0x80\nstate_path /tmp\n";
    ok &= put(root / "vantrix_ini", "vantrix.ini", bytes(ini.begin(), ini.end()));
    return ok ? 0 : 1;
}
