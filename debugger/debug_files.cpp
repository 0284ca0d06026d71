#include "debug_files.h"

#include "report_text.h"

#include "fileio.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

debug_log::~debug_log() { close(); }

void debug_log::open(const std::string& path)
{
    close();
    fileio::result outcome;
    const int fd = fileio::open_log(path, outcome);
    if (fd >= 0 && !(file_ = fdopen(fd, "wb")))
        ::close(fd);
}

void debug_log::write(const std::string& text)
{
    if (!file_)
        return;
    const std::string out = with_crlf(text);
    std::fwrite(out.data(), 1, out.size(), file_);
    // Flushing after each text hands it to the system at once, so the log keeps it even if the
    // process dies later.
    std::fflush(file_);
}

void debug_log::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

int write_text_file_safely(const std::string& path, const std::string& text)
{
    const std::string out = with_crlf(text);
    return fileio::write_file(path, out.data(), out.size()) ? 1 : 0;
}

std::string reserve_snap_name(const std::string& dir, unsigned seed)
{
    constexpr unsigned NAME_COUNT = 0x10000;
    for (unsigned n = 0; n < NAME_COUNT; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "snap%04X.bmp", (seed + n) & 0xFFFFu);
        const std::string path = dir + "/" + name;
        // 0666 less the umask, the usual mode: the picture that replaces
        // this place holder keeps it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}
