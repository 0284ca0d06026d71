// Writing the debugger's files: the debug log, the bug report and the
// screen shot's name.
#pragma once

#include <cstdio>
#include <string>

// The debug log "DebugInfo.txt": emptied at open; a log that cannot be
// created, or whose name is taken by a directory, FIFO or device, is simply
// not written.
class debug_log {
public:
    ~debug_log();
    void open(const std::string& path);
    void write(const std::string& text);
    void close();
    bool is_open() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

// Writes text (line feeds as CR LF) to path through a temporary file that
// replaces path only when complete. 1 on success.
int write_text_file_safely(const std::string& path, const std::string& text);

// Picks a new file "snapXXXX.bmp" in dir (XXXX four hex digits), creating it
// empty so that no later shot takes the same name and no existing file is
// touched. Returns the path, or "" when no name is free or dir is not
// writable.
std::string reserve_snap_name(const std::string& dir, unsigned seed);
