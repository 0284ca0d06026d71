// The MIDI reader's own texts, exactly as the user sees them. "%s" stands
// for a path (FormatText).
#pragma once

namespace cadenzo::texts {

inline constexpr char kMidiCannotOpen[] = "文件: %s 打开失败，文件不存在或错误！";
inline constexpr char kMidiUnknownFormat[] = "文件: %s 的格式无法识别！";
inline constexpr char kMidiSmpteWarning[] =
    "I can't sure I can decode the SMPTE format,So may be some bug at this format!";
// The unreadable-chunk message: prefix, the path in double quotes, suffix.
inline constexpr char kMidiBadChunkPrefix[] = "无法解读文件: ";
inline constexpr char kMidiBadChunkSuffix[] = " 中的数据块，确认文件是否正确或受损";
// "%d" is always kMidiTooManyVoicesAt.
inline constexpr char kMidiTooManyVoices[] = "Note On 使用了太多的复音(at:%d)!";
inline constexpr int kMidiTooManyVoicesAt = 907;

}  // namespace cadenzo::texts
