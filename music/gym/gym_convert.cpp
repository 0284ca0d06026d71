// A preprocessed GYM file's note events as a converted song, each event at
// the song tick of its frame's true time.
#include <array>

#include "build_music_exception.h"
#include "format_text.h"
#include "gym_document.h"
#include "gym_texts.h"

namespace cadenzo {

namespace {

// A GYM log holds 60 frames a second; songs count 16 ms ticks.
constexpr uint64_t kGymFramesPerSecond = 60;

class GymConversion {
public:
    explicit GymConversion(ConversionContext& context) : m_Context(context) {}

    void Handle(const GymNoteEvent& event, const CGYMDocument& gym)
    {
        const uint32_t tick = GymFrameTick(event.frame);
        if (m_Busy[event.channel]) {
            m_Context.AppendKeyOff(tick - m_nLast, event.channel);
            m_Busy[event.channel] = false;
            m_nLast = tick;
        }
        if (event.snapshot == kGymKeyOff)
            return;
        const InstrumentSnapshot snapshot = gym.CopySnapshot(static_cast<uint32_t>(event.snapshot));
        InstrumentRecord record;
        record.bytes[0] = 0;
        for (std::size_t i = 0; i < kSnapshotBytes; ++i)
            record.bytes[i + 1] = snapshot[i];

        MusicEvent note;
        note.delta = tick - m_nLast;
        note.channel = event.channel;
        note.key = 1;
        note.index = static_cast<uint16_t>(m_Context.AddInstrument(record));
        note.volume = event.level;
        note.pan = static_cast<uint8_t>(((event.frequency & kGymLeft) ? kPanLeft : 0) |
                                        ((event.frequency & kGymRight) ? kPanRight : 0));
        note.block = event.frequency >> 2 & 7;
        note.fnumber = static_cast<uint16_t>((event.frequency >> 5) << 8 | event.f_low);
        note.kind = kKindFmNote;
        m_Context.AppendEvent(note);
        m_Busy[event.channel] = true;
        m_nLast = tick;
    }

private:
    ConversionContext& m_Context;
    std::array<bool, kFmChannels> m_Busy{};
    uint32_t m_nLast = 0;
};

}  // namespace

// Frames are 1000/60 ms and ticks 16 ms, so a tick never holds two frames:
// events keep their order and their distinct times.
uint32_t GymFrameTick(uint32_t frame)
{
    const uint64_t tick = uint64_t{frame} * 1000 / (kGymFramesPerSecond * uint64_t{kTickMilliseconds});
    return tick > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(tick);
}

std::optional<ConvertedSong> ConvertGymFile(ConversionContext& context, const std::string& path,
                                            CGYMDocument& gym)
{
    const int index = gym.FindFile(path);
    if (index < 0)
        throw CBuildMusicException(FormatText(texts::kGymNotPreloaded, path));
    gym.SelectFile(index);
    if (gym.IsCutOff())
        context.Messages().Show(FormatText(texts::kGymCutOff, path));
    const std::vector<GymNoteEvent> events = gym.CopyNoteEvents();
    context.StartSong();
    GymConversion conversion(context);
    for (const GymNoteEvent& event : events)
        conversion.Handle(event, gym);
    std::optional<ConvertedSong> song = context.TakeSong();
    // GYM songs count no notes, drops or steals.
    if (song)
        song->tick_count = GymFrameTick(gym.GetFrameCount());
    return song;
}

std::optional<ConvertedSong> CGYMDocument::ConvertGymFile(ConversionContext& context,
                                                          const std::string& path)
{
    return cadenzo::ConvertGymFile(context, path, *this);
}

}  // namespace cadenzo
