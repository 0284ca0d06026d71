/*
 * Makes a uniquely named directory under the system's temporary directory and deletes the whole
 * tree later. The stored path is the only state: it stays empty if creation fails and is emptied
 * once removal succeeds, so the destructor's Remove after an explicit one does nothing.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

namespace cadenzo {

namespace {

constexpr char kTemplateName[] = "cadenzo-XXXXXX";
constexpr auto kRetryPause = std::chrono::milliseconds(100);

}  // namespace

PrivateTempDir::PrivateTempDir()
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return;
    std::string pattern = (base / kTemplateName).string();
    // mkdtemp overwrites the X's in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        return;
    m_strPath = std::string(buffer.data()) + "/";
}

PrivateTempDir::~PrivateTempDir() { Remove(); }

int PrivateTempDir::Remove()
{
    if (m_strPath.empty())
        return 1;
    // On failure the path is kept, so a later call tries again.
    for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kRetryPause);
        std::error_code error;
        std::filesystem::remove_all(m_strPath, error);
        if (!error && !std::filesystem::exists(m_strPath, error)) {
            m_strPath.clear();
            return 1;
        }
    }
    return 0;
}

}  // namespace cadenzo
