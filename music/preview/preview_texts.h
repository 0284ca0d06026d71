// The preview's texts, exactly as the user sees them.
#pragma once

namespace cadenzo::texts {

inline constexpr char kNoSoundOutput[] = "无法创建DirectSound，电脑模拟无法使用！";

}  // namespace cadenzo::texts
