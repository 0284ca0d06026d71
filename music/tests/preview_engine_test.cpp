// The player's sequencer and transport, heard through a recording port.
#include <gtest/gtest.h>

#include "preview_texts.h"
#include "output_test_support.h"
#include "preview_test_support.h"

namespace cadenzo::test {
namespace {

using Writes = std::vector<RegisterWrite>;

// Keeps a copy of each status in the order it arrives. While a song plays, one arrives per tick,
// so after a Start on an empty log the index into `statuses` is the song's tick.
class StatusLog final : public IPreviewMeter {
public:
    void OnPreviewStatus(const PreviewStatus& status) override { statuses.push_back(status); }
    std::vector<PreviewStatus> statuses;
};

Writes Append(Writes a, const Writes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Returns the writes recorded after an earlier `port.writes.size()`. The log only grows, so such a
// count stays a valid start, and a count equal to the present size gives an empty list.
Writes Since(const RecordingPort& port, std::size_t from)
{
    return Writes(port.writes.begin() + static_cast<std::ptrdiff_t>(from), port.writes.end());
}

// What a note must write, built from the instrument's fields.
Writes NoteWrites(const InstrumentRecord& r, uint8_t channel, uint8_t volume, uint8_t pan, uint8_t block,
                  uint16_t fnumber)
{
    // The order of the pushes matters as much as the values, because the tests compare whole
    // lists: operators first, then panning, algorithm and pitch, and the key-on last, so that the
    // voice is complete before it sounds.
    const FmVoice v = GetVoice(r);
    // Channels 0 to 2 live in part 0 and 3 to 5 in part 1, each part numbering its own three from
    // 0. Channel 4 is therefore part 1, c = 1.
    const int part = channel < 3 ? 0 : 1;
    const uint8_t c = channel % 3;
    Writes w;
    for (uint8_t k = 0; k < kOperators; ++k) {
        const FmOperator& op = v.op[k];
        const uint8_t o = static_cast<uint8_t>(c + 4 * k);
        const bool carrier = (kCarrierMask[v.alg] >> k & 1) != 0;
        // The level register holds attenuation, 0 loudest and 127 silent, so the volume scales the
        // distance from 127. With tl 22 and volume 64, 105 * 64 / 127 gives 52 and the register
        // gets 75. Volume 127 leaves tl as it is, and volume 0 gives 127. Operators that only
        // modulate keep their level, since changing it would alter the timbre.
        const uint8_t tl = carrier ? static_cast<uint8_t>(127 - (127 - op.tl) * volume / 127) : op.tl;
        w.push_back({part, static_cast<uint8_t>(0x30 + o), static_cast<uint8_t>(op.dt << 4 | op.mul)});
        w.push_back({part, static_cast<uint8_t>(0x40 + o), tl});
        w.push_back({part, static_cast<uint8_t>(0x50 + o), static_cast<uint8_t>(op.ks << 6 | op.ar)});
        w.push_back({part, static_cast<uint8_t>(0x60 + o), static_cast<uint8_t>(op.am << 7 | op.d1r)});
        w.push_back({part, static_cast<uint8_t>(0x70 + o), op.d2r});
        w.push_back({part, static_cast<uint8_t>(0x80 + o), static_cast<uint8_t>(op.sl << 4 | op.rr)});
        w.push_back({part, static_cast<uint8_t>(0x90 + o), op.ssg});
    }
    w.push_back({part, static_cast<uint8_t>(0xB4 + c), static_cast<uint8_t>(v.ams << 4 | v.fms | pan)});
    w.push_back({part, static_cast<uint8_t>(0xB0 + c), static_cast<uint8_t>(v.fb << 3 | v.alg)});
    // The high pitch byte has to come first: the YM2612 holds it back until the low byte is
    // written. Block 5 with F-number 0x2F1 gives 0x2A, then 0xF1.
    w.push_back({part, static_cast<uint8_t>(0xA4 + c), static_cast<uint8_t>(block << 3 | fnumber >> 8)});
    w.push_back({part, static_cast<uint8_t>(0xA0 + c), static_cast<uint8_t>(fnumber & 0xFF)});
    // The key register skips code 3, so channels 3, 4 and 5 are named 4, 5 and 6. It exists in
    // part 0 only, whichever part the channel belongs to.
    const uint8_t key = static_cast<uint8_t>(channel < 3 ? channel : channel + 1);
    w.push_back({0, 0x28, static_cast<uint8_t>(0xF0 | key)});
    return w;
}

// The base constructor has already started the player when the body runs, so the recording port
// and the meter are installed on a running player, before any song starts.
struct EngineFixture : PlayerFixture {
    EngineFixture()
    {
        SetPreviewPort(&port);
        SetPreviewMeter(&meter);
    }
    RecordingPort port;
    StatusLog meter;
};

TEST(PreviewEngine, SongPlaysItsRegisterWritesInOrder)
{
    EngineFixture f;
    ASSERT_EQ(f.ready, 1);
    const InstrumentRecord a = TestInstrument(3, true), b = TestInstrument(6);
    StartPlay(MakeBlock({NoteEvent(0, 4, 1, 5, 0x2F1, 100, kPanLeft),
                         NoteEvent(0, 1, 0, 2, 0x123, 127, kPanRight), FrequencyEvent(2, 2, 3, 0x456),
                         MakeKeyOff(1, 4)},
                        {a, b}, {}, 40));
    EXPECT_EQ(GetPlayState(), kPlayPlaying);
    // Start: the DAC off, then every channel keyed off.
    EXPECT_EQ(f.port.writes, Append({{0, 0x2B, 0}}, AllKeysOff()));
    // Counted after Start, which leaves its own seven writes out of the comparison below.
    const std::size_t start = f.port.writes.size();
    RenderToTick(f.port, 4);  // the last event plays in tick 3
    // The first note names instrument 1, which is `b`, and the second instrument 0, which is `a`.
    // The frequency event writes just the two pitch registers, with no voice and no key-on, and
    // the key-off of channel 4 writes code 5.
    const Writes expected = Append(
        Append(NoteWrites(b, 4, 100, kPanLeft, 5, 0x2F1), NoteWrites(a, 1, 127, kPanRight, 2, 0x123)),
        {{0, 0xA6, 3 << 3 | 4}, {0, 0xA2, 0x56}, {0, 0x28, 5}});
    EXPECT_EQ(Since(f.port, start), expected);
}

TEST(PreviewEngine, EventsPlayAtTheirTicks)
{
    EngineFixture f;
    StartPlay(MakeBlock(
        {MakeKeyOff(0, 0), MakeKeyOff(0, 1), MakeKeyOff(3, 2), MakeKeyOff(0, 3), MakeKeyOff(4095, 4)},
        {}, {}, 5000));
    const std::size_t start = f.port.writes.size();
    RenderToTick(f.port, 4099);  // the last event plays in tick 4098
    const Writes played = Since(f.port, start);
    ASSERT_EQ(played.size(), 5u);
    // Each delta counts from the event before it, so 0, 0, 3, 0, 4095 add up to these ticks.
    // Events with delta 0 share the tick of their predecessor.
    const uint64_t ticks[] = {0, 0, 3, 3, 4098};
    for (std::size_t i = 0; i < played.size(); ++i) {
        // The frame is compared by itself because RegisterWrite's equality ignores it.
        EXPECT_EQ(played[i].frame, TickStart(ticks[i])) << "event " << i;
    }
}

TEST(PreviewEngine, CarrierLevelsFollowTheVolume)
{
    FmVoice v = GetVoice(TestInstrument(1));
    v.alg = 4;  // carriers: the last two operators in register order
    // Four different levels show which operator each recorded value came from.
    for (uint8_t k = 0; k < kOperators; ++k)
        v.op[k].tl = static_cast<uint8_t>(20 + k);
    const InstrumentRecord r = MakeInstrument(v);
    const struct {
        uint8_t volume;
        std::array<uint8_t, 4> levels;
    } cases[] = {
        {127, {20, 21, 22, 23}},
        {0, {20, 21, 127, 127}},
        {64, {20, 21, 127 - 105 * 64 / 127, 127 - 104 * 64 / 127}},
    };
    // A new fixture for each volume gives every case a freshly started player and an empty log.
    for (const auto& c : cases) {
        EngineFixture f;
        StartPlay(MakeBlock({NoteEvent(0, 0, 0, 4, 0x200, c.volume)}, {r}));
        const std::size_t start = f.port.writes.size();
        RenderToTick(f.port, 1);
        std::vector<uint8_t> levels;
        for (const RegisterWrite& w : Since(f.port, start)) {
            // Registers 0x40 to 0x4F hold the levels. The filter keeps one per operator, in the
            // order the note writes them.
            if ((w.reg & 0xF0) == 0x40)
                levels.push_back(w.value);
        }
        EXPECT_EQ(levels, std::vector<uint8_t>(c.levels.begin(), c.levels.end())) << int{c.volume};
    }
}

TEST(PreviewEngine, PauseHoldsTheSongAndStartResumesIt)
{
    EngineFixture f;
    StartPlay(MakeBlock({MakeKeyOff(0, 0), MakeKeyOff(5, 1)}, {}, {}, 10));
    RenderToTick(f.port, 3);
    PausePlay();
    EXPECT_EQ(GetPlayState(), kPlayPaused);
    const std::size_t paused = f.port.writes.size();
    // Twenty ticks pass while paused, well beyond the tick at which the second event would
    // otherwise have played.
    RenderToTick(f.port, 23);
    EXPECT_EQ(f.port.writes.size(), paused) << "nothing plays while paused";
    // Resuming keeps the paused song; the block given is dropped.
    StartPlay(MakeBlock({MakeKeyOff(0, 2)}));
    EXPECT_EQ(GetPlayState(), kPlayPlaying);
    RenderToTick(f.port, 26);
    const Writes played = Since(f.port, paused);
    ASSERT_EQ(played.size(), 1u);
    // Code 1 is the second event of the paused song. The dropped block would have written code 2.
    EXPECT_EQ(played[0], (RegisterWrite{0, 0x28, 1}));
    // Song ticks 0 to 2 were played before the pause. Song tick 3 therefore falls on tick 23, and
    // the event at song tick 5 on tick 25.
    EXPECT_EQ(played[0].frame, TickStart(25));
}

TEST(PreviewEngine, StopReleasesTheSongAndKeysEverythingOff)
{
    EngineFixture f;
    StartPlay(
        MakeBlock({NoteEvent(0, 2, 0, 4, 0x300, 90), MakeKeyOff(50, 2)}, {TestInstrument(2)}, {}, 60));
    RenderToTick(f.port, 2);
    const std::size_t before = f.port.writes.size();
    // Emptied so that the one status found below can only come from StopPlay itself.
    f.meter.statuses.clear();
    StopPlay();
    EXPECT_EQ(GetPlayState(), kPlayStopped);
    EXPECT_EQ(HasPlayBlock(), 0);
    EXPECT_EQ(Since(f.port, before), AllKeysOff());
    ASSERT_EQ(f.meter.statuses.size(), 1u);
    EXPECT_EQ(f.meter.statuses[0].position, 0u);
    EXPECT_EQ(f.meter.statuses[0].range, 60u);
    // Runs past both the key-off at tick 50 and the song's length of 60, so a song that was still
    // running would show up as extra writes.
    RenderToTick(f.port, 80);
    EXPECT_EQ(f.port.writes.size(), before + 6) << "a stopped song plays nothing";
}

TEST(PreviewEngine, RewindRestartsTheSongAndKeepsThePlayState)
{
    EngineFixture f;
    StartPlay(MakeBlock({MakeKeyOff(0, 0), MakeKeyOff(4, 1), MakeKeyOff(100, 2)}));
    RenderToTick(f.port, 7);
    const std::size_t before = f.port.writes.size();
    RewindPlay();
    EXPECT_EQ(GetPlayState(), kPlayPlaying);
    EXPECT_EQ(Since(f.port, before), AllKeysOff());
    RenderToTick(f.port, 13);
    // Skips the six key-offs that the rewind wrote, leaving only what the song plays again.
    const Writes replay = Since(f.port, before + 6);
    ASSERT_EQ(replay.size(), 2u);
    // Song tick 0 now falls on tick 7, where the rewind happened, so the event at song tick 4
    // falls on tick 11.
    EXPECT_EQ(replay[0].frame, TickStart(7));
    EXPECT_EQ(replay[1].frame, TickStart(11));

    PausePlay();
    RewindPlay();
    EXPECT_EQ(GetPlayState(), kPlayPaused);
}

TEST(PreviewEngine, SongEndsByItselfWithEveryChannelKeyedOff)
{
    EngineFixture f;
    StartPlay(MakeBlock({NoteEvent(0, 0, 0, 4, 0x300), MakeKeyOff(2, 5)}, {TestInstrument(1)}, {}, 3));
    RenderToTick(f.port, 3);  // the last event plays in tick 2
    // A song of 3 ticks plays ticks 0, 1 and 2. The end is noticed only when the following tick is
    // rendered, so the state has not changed yet.
    EXPECT_EQ(GetPlayState(), kPlayPlaying);
    const std::size_t before = f.port.writes.size();
    RenderToTick(f.port, 4);  // tick 3 finds the end
    EXPECT_EQ(GetPlayState(), kPlayStopped);
    EXPECT_EQ(HasPlayBlock(), 1) << "the ended song stays installed";
    EXPECT_EQ(Since(f.port, before), AllKeysOff());
    EXPECT_EQ(f.meter.statuses.back().position, 0u);
    // The next Start installs the new song.
    StartPlay(MakeBlock({MakeKeyOff(0, 3)}));
    RenderToTick(f.port, 5);
    // Key code 4 belongs to channel 3 of the new song. The key-offs written by Start end with code
    // 6, so they can't be mistaken for it.
    EXPECT_EQ(f.port.writes.back(), (RegisterWrite{0, 0x28, 4}));
}

TEST(PreviewEngine, MeterSeesRangePositionLevelsAndStartedChannels)
{
    EngineFixture f;
    StartPlay(
        MakeBlock({NoteEvent(2, 1, 0, 4, 0x300, 77), DrumEvent(1, 0)}, {TestInstrument(1)}, {36}, 9));
    RenderToTick(f.port, 5);
    ASSERT_EQ(f.meter.statuses.size(), 5u);
    // These references point into the vector and hold only while no further status is added, so
    // all rendering is done before them.
    const PreviewStatus& note = f.meter.statuses[2];
    EXPECT_EQ(note.range, 9u);
    EXPECT_EQ(note.position, 2u);
    EXPECT_EQ(note.flag[1], 1u);
    EXPECT_EQ(note.level[1], 77);
    const PreviewStatus& drum = f.meter.statuses[3];
    EXPECT_EQ(drum.flag[1], 0u) << "flags clear after the tick that set them";
    EXPECT_EQ(drum.flag[kDrumChannel], 1u);
    EXPECT_EQ(drum.level[kDrumChannel], kFullVolume);
    EXPECT_EQ(drum.position, 3u);
    EXPECT_EQ(f.meter.statuses[4].flag[kDrumChannel], 0u);
}

TEST(PreviewEngine, EventsNamingNothingPlayNothing)
{
    EngineFixture f;
    // Each event misses in its own way: the note names instrument 5 and the drum entry 3 where the
    // lists hold one item, and this key-off names channel 7 although FM channels end at 5.
    MusicEvent stray = MakeKeyOff(0, 0);
    stray.channel = 7;
    StartPlay(
        MakeBlock({NoteEvent(0, 0, 5, 4, 0x300), DrumEvent(0, 3), stray}, {TestInstrument(1)}, {36}));
    const std::size_t start = f.port.writes.size();
    RenderToTick(f.port, 1);
    EXPECT_EQ(f.port.writes.size(), start);
    // A skipped event must not light the meter either.
    EXPECT_EQ(f.meter.statuses[0].flag, (std::array<uint32_t, kFmChannels>{}));
}

// Makes no sound and starts no thread. It logs the calls, answers Open as the test chose, and
// keeps the pull function so that a test can ask for frames itself.
class FakeDevice final : public IPreviewSoundDevice {
public:
    explicit FakeDevice(bool works) : m_bWorks(works) {}
    bool Open(uint32_t rate, PreviewPull pull) override
    {
        calls.push_back("open " + std::to_string(rate));
        this->pull = std::move(pull);
        return m_bWorks;
    }
    void Close() override { calls.push_back("close"); }
    std::vector<std::string> calls;
    PreviewPull pull;

private:
    bool m_bWorks;
};

TEST(PreviewEngine, WithoutSoundOutputTheProgramRunsOnWithoutPreview)
{
    // The device is declared outside the block, so its log can still be read after the fixture's
    // destructor has shut the player down.
    FakeDevice device(false);
    {
        PlayerFixture f(&device);
        EXPECT_EQ(f.ready, 0);
        EXPECT_EQ(f.host.messages, std::vector<std::string>{texts::kNoSoundOutput});
        EXPECT_TRUE(f.host.exit_codes.empty());
        StartPlay(MakeBlock({MakeKeyOff(0, 0)}));
        EXPECT_EQ(GetPlayState(), kPlayStopped);
        EXPECT_EQ(HasPlayBlock(), 0);
        RewindPlay();
        StopPlay();
        const std::vector<int16_t> silence = RenderStereo(400);
        EXPECT_EQ(silence, std::vector<int16_t>(800, 0));
    }
    // A device whose Open failed is not closed, so the log has no "close".
    EXPECT_EQ(device.calls, std::vector<std::string>{"open 22050"});
}

TEST(PreviewEngine, SoundOutputPullsTheRenderAndIsClosedFirst)
{
    FakeDevice device(true);
    // Port and device both outlive the fixture, whose destructor closes the device and then clears
    // the player's pointer to the port.
    RecordingPort port;
    {
        PlayerFixture f(&device);
        ASSERT_EQ(f.ready, 1);
        SetPreviewPort(&port);
        StartPlay(MakeBlock({MakeKeyOff(0, 4), MakeKeyOff(100, 0)}));
        const std::size_t start = port.writes.size();
        std::vector<int16_t> buffer(2 * 512);
        // Stands in for the device's own thread. The 512 frames hold 1024 samples and cover tick 0
        // but not tick 100, so only the first key-off is expected.
        device.pull(buffer.data(), 512);
        EXPECT_EQ(Since(port, start), (Writes{{0, 0x28, 5}}));
    }
    EXPECT_EQ(device.calls, (std::vector<std::string>{"open 22050", "close"}));
}

}  // namespace
}  // namespace cadenzo::test
