// Where the converter finds its own data: "default.gin", the preview drums
// in "DrumpWav/" and the export drums in "8KDrump/". Each file is looked
// for in the directory that was current at start-up, then in the folder of
// the program itself.
#pragma once

#include <string>

namespace cadenzo {

inline constexpr char kDefaultLibraryName[] = "default.gin";
inline constexpr char kPreviewDrumDir[] = "DrumpWav/";
inline constexpr char kExportDrumDir[] = "8KDrump/";
inline constexpr char kExportDrumPrefix[] = "8_";
inline constexpr char kDrumExtension[] = ".wav";

struct DataPaths {
    std::string start_dir;    // current directory at start-up, one trailing '/'
    std::string program_dir;  // folder of the executable, one trailing '/'; may be empty
};

// `dir` with exactly one trailing '/' ("/" stays "/"); empty stays empty.
std::string WithTrailingSeparator(std::string dir);

// The current directory and the folder of the running program.
DataPaths CurrentDataPaths();

// The first of start_dir + relative and program_dir + relative that exists;
// start_dir + relative when neither does (so messages name the place the
// user looks first).
std::string FindDataFile(const DataPaths& paths, const std::string& relative);

}  // namespace cadenzo
