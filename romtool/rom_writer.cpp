#include "rom_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint8_t PAD_BYTE = 0xFF;

std::string system_error(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Files made by this program get the usual 0666 less the umask, not the 0600
// that mkstemp gives its temporary file.
mode_t output_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool write_all(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Writes the whole buffer to the open temporary file and closes it.
bool write_and_close(int fd, const std::vector<std::uint8_t>& buffer, std::string& error)
{
    bool ok = fchmod(fd, output_mode()) == 0 && write_all(fd, buffer.data(), buffer.size());
    if (!ok)
        error = system_error("cannot write");
    if (close(fd) != 0 && ok) {
        error = system_error("cannot write");
        ok = false;
    }
    return ok;
}

}  // namespace

int write_rom_image(const std::string& path, const std::vector<std::uint8_t>& image,
                    std::size_t padded_size, std::size_t output_size, std::string& error)
{
    std::vector<std::uint8_t> buffer(output_size, PAD_BYTE);
    std::copy_n(image.begin(), std::min({padded_size, output_size, image.size()}), buffer.begin());
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = system_error("cannot create");
        return 0;
    }
    if (!write_and_close(fd, buffer, error)) {
        unlink(temp.c_str());
        return 0;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = system_error("cannot replace");
        unlink(temp.c_str());
        return 0;
    }
    return 1;
}

int backup_file(const std::string& from, const std::string& to, std::string& error)
{
    std::error_code code;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, code);
    if (code) {
        error = code.message();
        return 0;
    }
    return 1;
}
