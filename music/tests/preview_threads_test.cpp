// The player where threads meet: a sound output pulling on its own thread
// while the user interface drives the transport, a meter that asks the
// player about its state, and a shutdown while the output still pulls.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "preview_player.h"

namespace cadenzo {
namespace {

// Pulls buffers on its own thread from Open until Close.
class ThreadedDevice final : public IPreviewSoundDevice {
public:
    bool Open(uint32_t, PreviewPull pull) override
    {
        m_Thread = std::thread([this, pull = std::move(pull)] {
            std::vector<int16_t> buffer(2 * 256);
            while (!m_bStop) {
                pull(buffer.data(), 256);
                ++pulls;
            }
        });
        return true;
    }
    void Close() override
    {
        m_bStop = true;
        if (m_Thread.joinable())
            m_Thread.join();
    }
    std::atomic<int> pulls{0};

private:
    std::atomic<bool> m_bStop{false};
    std::thread m_Thread;
};

// Called outside the player's lock, so it may ask the player anything.
class AskingMeter final : public IPreviewMeter {
public:
    void OnPreviewStatus(const PreviewStatus&) override
    {
        states += GetPlayState() >= 0 ? 1 : 0;
        blocks += HasPlayBlock();
    }
    std::atomic<int> states{0};
    std::atomic<int> blocks{0};
};

PreviewPlayBlock Song()
{
    PreviewPlayBlock block;
    InstrumentRecord r;
    r.bytes[1] = 7 << 5;  // algorithm 7
    block.instruments = {r};
    block.drums = {36};
    for (uint8_t ch = 0; ch < kFmChannels; ++ch) {
        MusicEvent note;
        note.key = 1, note.channel = ch, note.block = 4, note.fnumber = 0x28B;
        block.song.events.push_back(note);
        block.song.events.push_back(MakeKeyOff(1, ch));
    }
    MusicEvent drum;
    drum.key = 1, drum.channel = kDrumChannel, drum.kind = kKindDrum;
    block.song.events.push_back(drum);
    block.song.tick_count = 20;
    return block;
}

TEST(PreviewThreads, TransportAndMeterMeetTheRenderingThread)
{
    NullMessageBox messages;
    NullProgress progress;
    ThreadedDevice device;
    AskingMeter meter;
    ASSERT_EQ(InitPlayer(PreviewHost{messages, progress, DataPaths{}, &device}), 1);
    SetPreviewMeter(&meter);
    for (int round = 0; round < 200; ++round) {
        StartPlay(Song());
        std::this_thread::yield();
        if (round % 3 == 0)
            PausePlay();
        if (round % 5 == 0)
            RewindPlay();
        StartPlay(Song());
        if (round % 2 == 0)
            StopPlay();
    }
    while (device.pulls < 50)
        std::this_thread::yield();
    // Shut down while the output still pulls: it is closed first.
    ShutdownPlayer();
    SetPreviewMeter(nullptr);
    EXPECT_GT(meter.states.load(), 0);
    EXPECT_EQ(GetPlayState(), kPlayStopped);
}

}  // namespace
}  // namespace cadenzo
