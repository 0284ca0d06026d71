// The texts of the toolchain run, exactly as the user sees them. "%s"
// stands for a path.
#pragma once

namespace cadenzo::texts {

inline constexpr char kNoTempDir[] = "无法建立临时目录，输出失败！";
inline constexpr char kNoAssembler[] = "找不到汇编程序：%s，输出失败！";
inline constexpr char kSourceNotWritten[] = "无法写入汇编源文件：%s，输出失败！";
inline constexpr char kAssemblerNotStarted[] = "无法启动汇编程序：%s，输出失败！";
inline constexpr char kAssemblerTimedOut[] = "汇编程序：%s 运行超时，已被终止，输出失败！";
inline constexpr char kAssemblerFailed[] = "汇编程序：%s 报告错误，输出失败！";
inline constexpr char kNoObjectFile[] = "汇编程序：%s 没有生成目标文件，输出失败！";
inline constexpr char kObjectNotCopied[] = "无法写入目标文件：%s，输出失败！";
inline constexpr char kTempDirLeft[] = "无法删除临时目录：%s";

}  // namespace cadenzo::texts
