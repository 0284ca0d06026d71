/*
 * Builds songs as lists of steps and feeds them to a real document through scripted converters.
 * Steps carry an instrument or drum note, not an index, because indices are given out only while a
 * conversion runs; ScriptedSong fills them in then. OutputFixture ties the document to a scratch
 * directory, and AddSong pairs a file name with such a script. The remaining helpers run programs
 * and handle the text files around them.
 */
#include "output_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace cadenzo::test {

namespace {

constexpr std::size_t kWholeOutput = std::size_t{64} << 20;

}  // namespace

SongStep Note(uint32_t delta, uint8_t channel, const InstrumentRecord& instrument, uint8_t block,
              uint16_t fnumber, uint8_t volume, uint8_t pan)
{
    SongStep s;
    s.event.delta = delta;
    s.event.channel = channel;
    s.event.key = 1;
    s.event.kind = kKindFmNote;
    s.event.block = block;
    s.event.fnumber = fnumber;
    s.event.volume = volume;
    s.event.pan = pan;
    s.instrument = instrument;
    return s;
}

SongStep Drum(uint32_t delta, uint8_t note)
{
    SongStep s;
    s.event.delta = delta;
    s.event.channel = kDrumChannel;
    s.event.key = 1;
    s.event.kind = kKindDrum;
    s.drum_note = note;
    return s;
}

SongStep Frequency(uint32_t delta, uint8_t channel, uint8_t block, uint16_t fnumber)
{
    SongStep s;
    s.event.delta = delta;
    s.event.channel = channel;
    s.event.key = 1;
    s.event.kind = kKindFrequency;
    s.event.block = block;
    s.event.fnumber = fnumber;
    return s;
}

SongStep KeyOff(uint32_t delta, uint8_t channel)
{
    SongStep s;
    s.event = MakeKeyOff(delta, channel);
    return s;
}

FakeConverters::Script ScriptedSong(std::vector<SongStep> steps, uint32_t ticks)
{
    // The script owns the steps, and each run changes only a copy of the event, so it can run
    // again and take new indices from that run's context.
    return [steps = std::move(steps), ticks](ConversionContext& c) -> std::optional<ConvertedSong> {
        for (const SongStep& s : steps) {
            MusicEvent e = s.event;
            // Key-offs and frequency changes need no index and go through as built.
            if (e.key == 1 && e.kind == kKindFmNote)
                e.index = static_cast<uint16_t>(c.AddInstrument(s.instrument));
            if (e.key == 1 && e.kind == kKindDrum)
                e.index = static_cast<uint16_t>(c.AddDrum(s.drum_note));
            c.AppendEvent(e);
        }
        std::optional<ConvertedSong> song = c.TakeSong();
        // TakeSong may have nothing to hand out; an empty result is passed on.
        if (song)
            song->tick_count = ticks;
        return song;
    };
}

InstrumentRecord TestInstrument(uint8_t seed, bool spares)
{
    FmVoice v;
    v.export_value = seed % 8;
    v.alg = (seed + 1) % 8;
    v.fb = (seed + 2) % 8;
    v.fms = (seed + 3) % 8;
    v.ams = (seed + 1) % 4;
    v.left = seed & 1;
    v.right = 1;
    for (int k = 0; k < kOperators; ++k) {
        FmOperator& op = v.op[static_cast<std::size_t>(k)];
        // Five apart per operator, so the operators differ, while each modulus keeps its field
        // within the chip's register width. Seed 0 gives `tl` 3, 38, 73 and 108.
        const unsigned s = seed + 5u * static_cast<unsigned>(k);
        op.mul = static_cast<uint8_t>((s + 1) % 16);
        op.dt = static_cast<uint8_t>((s + 2) % 8);
        op.tl = static_cast<uint8_t>((s * 7 + 3) % 128);
        op.ar = static_cast<uint8_t>((s + 4) % 32);
        op.ks = static_cast<uint8_t>((s + 1) % 4);
        op.d1r = static_cast<uint8_t>((s + 6) % 32);
        op.am = static_cast<uint8_t>(s % 2);
        op.d2r = static_cast<uint8_t>((s + 8) % 32);
        op.rr = static_cast<uint8_t>((s + 9) % 16);
        op.sl = static_cast<uint8_t>((s + 10) % 16);
        op.ssg = static_cast<uint8_t>((s + 11) % 16);
    }
    InstrumentRecord r = MakeInstrument(v);
    if (spares) {
        r.bytes[1] |= 0x03;
        r.bytes[2] |= 0x10;
        for (int k = 0; k < kOperators; ++k) {
            uint8_t* b =
                r.bytes.data() + kOperatorOffset + kOperatorStride * static_cast<std::size_t>(k);
            b[0] |= 0x01;
            b[1] |= 0x01;
            b[2] |= 0x04;
            // The shift binds before the mask: k = 0 to 3 gives 2, 4, 6 and 0, so the pattern
            // differs between operators.
            b[3] |= static_cast<uint8_t>((k + 1) << 1 & 6);
        }
    }
    return r;
}

std::string DataDir() { return std::string(MUSIC_DATA_DIR) + "/"; }

OutputFixture::OutputFixture()
{
    // The library is on disk before the document is made over the directory. Progress reported
    // during construction is dropped below, so tests see only their own.
    WriteDefaultLibrary(dir / kDefaultLibraryName);
    doc = std::make_unique<CCadenzoDoc>(DocumentHost{host, host, host, host, converters}, Paths());
    host.progress.clear();
}

DataPaths OutputFixture::Paths() const { return DataPaths{dir.path() + "/", DataDir()}; }

void OutputFixture::AddSong(const std::string& name, FakeConverters::Script script)
{
    // The script is keyed by the same full path the document gets, and is in place before the file
    // is added. A failed ASSERT leaves only this function, not the calling test.
    converters.scripts[dir / name] = std::move(script);
    ASSERT_EQ(doc->AddMusicFile(dir / name, 0), 1);
}

RunResult RunTool(const std::vector<std::string>& arguments, const fileio_test::scratch_dir& scratch)
{
    return RunProgram(arguments, scratch / "run-output.txt", std::chrono::seconds(60), kWholeOutput);
}

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

void WriteScript(const std::string& path, const std::string& body)
{
    // WriteText has closed the file on return; Linux refuses to execute one still open for
    // writing.
    WriteText(path, "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod(path.c_str(), 0700), 0);
}

}  // namespace cadenzo::test
