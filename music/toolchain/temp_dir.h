// A private temporary directory for one export: made fresh (mode 0700)
// under the system's temporary directory and removed with everything in it.
#pragma once

#include <string>

namespace cadenzo {

// Removal of the directory is tried this many times before giving up.
inline constexpr int kRemoveAttempts = 5;

class PrivateTempDir {
public:
    PrivateTempDir();
    ~PrivateTempDir();
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

    // False when no directory could be made.
    bool Made() const { return !m_strPath.empty(); }
    // The directory with one trailing '/'.
    const std::string& Path() const { return m_strPath; }
    // Removes the directory and everything in it; 1 when it is gone.
    int Remove();

private:
    std::string m_strPath;
};

}  // namespace cadenzo
