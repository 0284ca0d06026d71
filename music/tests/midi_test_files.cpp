/*
 * Makes MIDI input by two routes. One writes song text and has csvmidi, run as a child process,
 * turn it into a file; the other appends raw bytes to a growing vector, so a test can also state
 * input no encoder would write. MakeRealStyleSong fills in only text and the tempo map, so its csv
 * must still go through CsvToMidi. The builder's calls add in call order and return the builder,
 * so header, chunks and loose bytes land as they are chained.
 */
#include "midi_test_files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace cadenzo::test {

int CsvToMidi(const std::string& csv, const std::string& csv_path, const std::string& midi_path)
{
    {
        // The inner scope closes the stream, and so flushes the text, before csvmidi opens the
        // file.
        std::ofstream out(csv_path, std::ios::binary);
        out << csv;
    }
    // -z: stop at the first bad record, so a typo in a fixture fails loudly.
    std::string tool = "csvmidi", stop = "-z", in = csv_path, out = midi_path;
    char* argv[] = {tool.data(), stop.data(), in.data(), out.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "csvmidi", nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A child killed by a signal has no exit status and counts as -1, like one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> VarLen(uint32_t value)
{
    // The last byte is made first, with its top bit clear; each higher group of seven bits then
    // goes in front with the top bit set. 200 gives 0x48, then 0x81 before it; 0 still gives one
    // byte.
    std::vector<uint8_t> out{static_cast<uint8_t>(value & 0x7F)};
    while (value >>= 7)
        out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

namespace {

constexpr uint32_t kSongDivision = 384;
constexpr uint64_t kBar = 4 * kSongDivision;
constexpr uint64_t kSongBars = 12;
constexpr uint64_t kEighth = kSongDivision / 2;

std::string Line(int track, uint64_t tick, const std::string& rest)
{
    return std::to_string(track) + ", " + std::to_string(tick) + ", " + rest + "\n";
}

std::string Note(int track, uint64_t tick, const char* kind, int channel, int note, int velocity)
{
    return Line(track, tick,
                std::string(kind) + ", " + std::to_string(channel) + ", " + std::to_string(note) + ", " +
                    std::to_string(velocity));
}

}  // namespace

double RealStyleSong::SecondsAt(uint64_t tick) const
{
    double seconds = 0;
    uint64_t from = 0;
    uint32_t tempo = 500000;
    // Adds up the whole tempo stretches before `tick`, then the rest at the last tempo. The map
    // must be sorted, as the tick differences are unsigned. Tick 6144 gives 4608 ticks at 500000,
    // 6 s, plus 1536 at 375000, 1.5 s: 7.5 s.
    for (const Tempo& change : tempo_map) {
        if (change.tick >= tick)
            break;
        seconds += static_cast<double>(change.tick - from) * tempo / division / 1e6;
        from = change.tick;
        tempo = change.tempo;
    }
    return seconds + static_cast<double>(tick - from) * tempo / division / 1e6;
}

RealStyleSong MakeRealStyleSong()
{
    RealStyleSong song;
    song.division = kSongDivision;
    song.end_tick = kSongBars * kBar;
    // 120, 160, 80 and 140 beats a minute; the last change sits in track 3.
    song.tempo_map = {{0, 500000}, {3 * kBar, 375000}, {6 * kBar, 750000}, {9 * kBar, 428571}};
    constexpr int kMelodicTracks = 6;
    constexpr int kTracks = 2 + kMelodicTracks;
    std::string& csv = song.csv;
    csv = "0, 0, Header, 1, " + std::to_string(kTracks) + ", " + std::to_string(kSongDivision) + "\n";
    csv += Line(1, 0, "Start_track");
    // The last change is held back for track 3, so a reader that takes tempos from the first track
    // alone gets wrong times.
    for (std::size_t i = 0; i + 1 < song.tempo_map.size(); ++i) {
        csv += Line(1, song.tempo_map[i].tick, "Tempo, " + std::to_string(song.tempo_map[i].tempo));
    }
    csv += Line(1, song.end_tick, "End_track");
    constexpr int kPrograms[kMelodicTracks] = {0, 33, 48, 81, 24, 56};
    for (int m = 0; m < kMelodicTracks; ++m) {
        const int track = 2 + m;
        csv += Line(track, 0, "Start_track");
        csv += Line(track, 0, "Program_c, " + std::to_string(m) + ", " + std::to_string(kPrograms[m]));
        csv += Line(track, 0, "Control_c, " + std::to_string(m) + ", 7, 127");
        int sounding = -1;  // root of the chord that sounds
        for (uint64_t t = 0; t <= song.end_tick; t += kEighth) {
            // Reached because the change's tick, 13824, is a multiple of kEighth (72 * 192); off
            // that grid it would never be written.
            if (track == 3 && t == song.tempo_map.back().tick) {
                csv += Line(track, t, "Tempo, " + std::to_string(song.tempo_map.back().tempo));
            }
            // Offs go before ons at the same tick, since successive chords can share a key: in the
            // first melodic track root 40 is followed by 36, whose upper note is 40 again, and a
            // later off would cut it.
            for (int interval : {0, 4}) {
                if (sounding >= 0)
                    csv += Note(track, t, "Note_off_c", m, sounding + interval, 0);
            }
            sounding = -1;
            if (t == song.end_tick)
                break;
            sounding = 36 + 7 * m + static_cast<int>(t / kEighth % 5);
            for (int interval : {0, 4})
                csv += Note(track, t, "Note_on_c", m, sounding + interval, 127);
        }
        csv += Line(track, song.end_tick, "End_track");
    }
    const int drums = kTracks;
    csv += Line(drums, 0, "Start_track");
    for (uint64_t t = 0; t < song.end_tick; t += kEighth) {
        const int drum = t / kEighth % 2 == 0 ? 36 : 38;
        // Channel 9, counted from 0, is General MIDI's drum channel. Each hit is released 96 ticks
        // on, so the last drum off comes before end_tick.
        csv += Note(drums, t, "Note_on_c", 9, drum, 127);
        csv += Note(drums, t + kEighth / 2, "Note_off_c", 9, drum, 0);
    }
    csv += Line(drums, song.end_tick, "End_track");
    csv += "0, 0, End_of_file\n";
    return song;
}

namespace {

void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

SmfBuilder::SmfBuilder(uint16_t format, uint16_t tracks, uint16_t division)
{
    Chunk("MThd", {static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format),
                   static_cast<uint8_t>(tracks >> 8), static_cast<uint8_t>(tracks),
                   static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)});
}

SmfBuilder& SmfBuilder::Track(const std::vector<uint8_t>& events) { return Chunk("MTrk", events); }

SmfBuilder& SmfBuilder::Chunk(const char tag[4], const std::vector<uint8_t>& data)
{
    m_Bytes.insert(m_Bytes.end(), tag, tag + 4);
    PutBig32(m_Bytes, static_cast<uint32_t>(data.size()));
    return Raw(data);
}

SmfBuilder& SmfBuilder::Raw(const std::vector<uint8_t>& bytes)
{
    m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<uint8_t> RunningStatusFile()
{
    const std::vector<uint8_t> tempo = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    // Meta and sysex events cancel running status by the standard, so this asks a reader to be
    // lenient. The sysex length 2 counts 01 and the closing F7. Velocity 0 makes note 70 a
    // note-off in effect, yet its 0x95 still sets the status.
    return SmfBuilder(1, 2, 500)
        .Track(Cat({{0x00, 0x90, 60, 100},
                    {0x00},
                    tempo,
                    {0x00, 62, 100},
                    {0x00, 0xF0, 0x02, 0x01, 0xF7},
                    {0x00, 64, 100},
                    {0x00, 0xF8},
                    {0x00, 65, 100},
                    {0x00, 0x95, 70, 0},
                    {0x00, 0xFF, 0x2F, 0x00}}))
        .Track(Cat({{0x00, 71, 99}}))
        .Bytes();
}

}  // namespace cadenzo::test
