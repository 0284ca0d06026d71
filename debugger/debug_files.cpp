#include "debug_files.h"

#include "report_text.h"

#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

debug_log::~debug_log()
{
    close();
}

void debug_log::open(const std::string& path)
{
    close();
    file_ = std::fopen(path.c_str(), "wb");
}

void debug_log::write(const std::string& text)
{
    if (!file_)
        return;
    const std::string out = with_crlf(text);
    std::fwrite(out.data(), 1, out.size(), file_);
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
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    const std::string out = with_crlf(text);
    if (file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())) {
        file.cancelWriting();
        return 0;
    }
    return file.commit() ? 1 : 0;
}

std::string reserve_snap_name(const std::string& dir, unsigned seed)
{
    constexpr unsigned NAME_COUNT = 0x10000;
    for (unsigned n = 0; n < NAME_COUNT; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "snap%04X.bmp", (seed + n) & 0xFFFFu);
        const std::string path = dir + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}
