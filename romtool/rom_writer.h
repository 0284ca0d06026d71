// Writing the ROM image and the backup of a .bin input.
#pragma once

#include "fileio.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes `output_size` bytes: the first `padded_size` bytes of `image`, then
// 0xFF, as the output `out` of `set`. The file is written under a temporary
// name in the same directory and renamed into place by the set's commit, so
// a failed run leaves no half-written image. Gives 1, or 0 with the reason
// (which names the file) in `error`.
int write_rom_image(fileio::output_set& set, fileio::output_file& out, const std::string& path,
                    const std::vector<std::uint8_t>& image, std::size_t padded_size,
                    std::size_t output_size, std::string& error);

// Copies `from` to `to` as the output `out` of `set`, replacing a file of
// that name only once the copy is whole and the set's commit puts it in
// place, so a failed run never replaces a good backup. Gives 1, or 0 with
// the reason in `error`.
int backup_file(fileio::output_set& set, fileio::output_file& out, const std::string& from,
                const std::string& to, std::string& error);
