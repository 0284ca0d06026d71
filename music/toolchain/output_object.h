// The Output command: the project's assembler source, assembled by the
// outside GNU assembler for the 68000 into an object file at the place
// the user chose.
#pragma once

#include <chrono>
#include <string>

#include "cadenzo_doc.h"
#include "host_interfaces.h"
#include "assembler_run.h"

namespace cadenzo {

struct ToolchainSettings {
    // The assembler program; empty: kAssemblerName found on PATH.
    std::string assembler;
    std::chrono::milliseconds time_limit = kAssemblerTimeLimit;
};

// The name of the source and object in the temporary directory: the file
// name of `target` without its last extension.
std::string ObjectBaseName(const std::string& target);

// Writes the source into a private temporary directory, runs the assembler
// there and copies its object file to `target` through a temporary file
// and a rename. 1 done; 0 after a message (the assembler's own output
// included), with `target` left as it was. The directory is removed.
int OutputMusicObject(const CCadenzoDoc& doc, const std::string& target,
                      const ToolchainSettings& settings, IMessageBox& messages, IProgress& progress);

}  // namespace cadenzo
