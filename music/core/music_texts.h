// The converter's own texts, exactly as the user sees them. "%s" stands for
// a path (FormatText).
#pragma once

namespace cadenzo::texts {

// Project file.
inline constexpr char kUnknownProjectFormat[] = "File : %s unknow format!";
inline constexpr char kPathTooLong[] = "文件: %s 的路径过长，无法加入工程！";

// Instrument library.
inline constexpr char kDefaultLibraryMissing[] = "无法打开默认的音色文件！程序将被关闭";
inline constexpr char kDefaultLibraryDamaged[] = "默认的音色文件被损坏！程序将被关闭";
inline constexpr char kUserLibraryMissing[] = "指定的音色文件不存在，我将废弃用户定义的音色文件";
inline constexpr char kUserLibraryUnknown[] = "无法识别的音色文件";

// Preview drum samples.
inline constexpr char kNotRiff[] = "This is not a 'RIFF' file!!!";
inline constexpr char kNotMono[] = "This is a stereo sound,I can only analyzer mono sound!";
inline constexpr char kNoSampleRate[] = "This sound has no sample rate,I can't play it!";
inline constexpr char kDrumTooLarge[] = "This sound is larger than 2 MB,I can't play it!";

// Export drum samples.
inline constexpr char kDrumMissing[] = "音色文件：%s 未发现，转码失败！";
inline constexpr char kDrumDamaged[] = "音色文件：%s 已被破坏，装入失败！";
inline constexpr char kDrumNotMono[] = "音色文件：%s 不是单通道的音乐数据，装入失败！";
inline constexpr char kDrumNot8Bits[] = "音色文件：%s 不是8Bits音乐数据，装入失败！";
inline constexpr char kDrumNot8K[] = "音色文件：%s 没有采用8K的采样率，装入失败！";

// Conversion pipeline.
inline constexpr char kTooManyInstruments[] = "太多的音色数据";
inline constexpr char kProgressGym[] = "GYM预处理";
inline constexpr char kProgressInstruments[] = "音色生成";

}  // namespace cadenzo::texts
