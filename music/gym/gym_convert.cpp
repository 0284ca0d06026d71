// A preprocessed GYM file's note events as a converted song, one tick per
// GYM frame.
#include <array>

#include "music/core/build_music_exception.h"
#include "music/core/format_text.h"
#include "music/gym/gym_document.h"
#include "music/gym/gym_texts.h"

namespace cadenzo {

namespace {

class GymConversion {
 public:
  explicit GymConversion(ConversionContext& context) : m_Context(context) {}

  void Handle(const GymNoteEvent& event, const CGYMDocument& gym) {
    if (m_Busy[event.channel]) {
      m_Context.AppendKeyOff(event.frame - m_nLast, event.channel);
      m_Busy[event.channel] = false;
      m_nLast = event.frame;
    }
    if (event.snapshot == kGymKeyOff) return;
    const InstrumentSnapshot snapshot = gym.CopySnapshot(static_cast<uint32_t>(event.snapshot));
    InstrumentRecord record;
    record.bytes[0] = 0;
    for (std::size_t i = 0; i < kSnapshotBytes; ++i) record.bytes[i + 1] = snapshot[i];

    MusicEvent note;
    note.delta = event.frame - m_nLast;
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
    m_nLast = event.frame;
  }

 private:
  ConversionContext& m_Context;
  std::array<bool, kFmChannels> m_Busy{};
  uint32_t m_nLast = 0;
};

}  // namespace

std::optional<ConvertedSong> ConvertGymFile(ConversionContext& context, const std::string& path,
                                            CGYMDocument& gym) {
  const int index = gym.FindFile(path);
  if (index < 0) throw CBuildMusicException(FormatText(texts::kGymNotPreloaded, path));
  gym.SelectFile(index);
  const std::vector<GymNoteEvent> events = gym.CopyNoteEvents();
  context.StartSong();
  GymConversion conversion(context);
  for (const GymNoteEvent& event : events) conversion.Handle(event, gym);
  std::optional<ConvertedSong> song = context.TakeSong();
  // GYM songs count no notes, drops or steals.
  if (song) song->tick_count = gym.GetFrameCount();
  return song;
}

std::optional<ConvertedSong> CGYMDocument::ConvertGymFile(ConversionContext& context,
                                                          const std::string& path) {
  return cadenzo::ConvertGymFile(context, path, *this);
}

}  // namespace cadenzo
