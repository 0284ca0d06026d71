/*
 * Builds the failure message by examining the destination after the attempt, from the folder down
 * to the file, and falls back to the error number.
 */
#include "save_failure.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "app_texts.h"
#include "format_text.h"

namespace cadenzo {

namespace {

std::string Reason(const std::string& path, int error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::path(path).parent_path();
    // A bare file name has no parent path and refers to the current folder.
    if (folder.empty())
        folder = ".";
    // Existence is tested first because is_directory is also false for a missing folder. The
    // error_code overloads report failure without throwing.
    if (!fs::exists(folder, ec))
        return FormatText(texts::kSaveNoFolder, folder.string());
    if (!fs::is_directory(folder, ec))
        return FormatText(texts::kSaveNotAFolder, folder.string());
    if (fs::is_directory(path, ec))
        return FormatText(texts::kSaveIsAFolder, path);
    return error != 0 ? std::strerror(error) : texts::kSaveNotWritten;
}

}  // namespace

std::string SaveFailedText(const std::string& path, int error)
{
    return FormatText(texts::kSaveFailed, path) + Reason(path, error);
}

}  // namespace cadenzo
