// A scratch file for harnesses whose reader takes a path: each input is
// written to one file in a directory made for this process, removed at exit,
// so that runs side by side never meet and nothing lands in the source tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the input to the scratch file named `name` and gives its path; the
// harness stops the process (a fault of the harness, not of the reader) when
// the file cannot be written.
const std::string& fuzz_scratch_file(const char* name, const uint8_t* data, size_t size);
