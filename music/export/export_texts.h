// The export's texts, exactly as the user sees them. "%s" stands for a path.
#pragma once

namespace cadenzo::texts {

inline constexpr char kTooManyFiles[] = "工程中的音乐文件太多，无法输出！";
inline constexpr char kSongTooLarge[] = "音乐文件：%s 的数据超出了输出格式的范围，无法输出！";

}  // namespace cadenzo::texts
