// The GYM reader's own texts, exactly as the user sees them. "%s" stands for
// a path (FormatText).
#pragma once

namespace cadenzo::texts {

inline constexpr char kGymCannotOpen[] = "指定的GYM : %s 文件不存在，或创建出错！";
inline constexpr char kGymPacked[] = "%s为压缩格式的GYM文件，当前版本无法识别该格式！";
inline constexpr char kGymNotPreloaded[] = "GYM文件：%s 没有被预装入！";
inline constexpr char kGymTooShort[] = "GYM文件：%s 太短，没有完整的文件头，无法装入！";
inline constexpr char kGymCutOff[] = "GYM文件：%s 的最后一条命令不完整，缺少的字节按0处理。";

}  // namespace cadenzo::texts
