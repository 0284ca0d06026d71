// Standard output that cannot be written is a failure of the program that
// wrote it: a full disk or a closed pipe must not end a run with success.
#pragma once

namespace fileio {

// True while nothing written to standard output, through the C stream or
// std::cout, has failed so far; a program with long output stops on false.
bool standard_output_ok();

// Flushes standard output and tells whether everything written to it got
// through. If not, says so on standard error, "PROGRAM: cannot write
// standard output: REASON", and gives false; the program then fails.
bool finish_standard_output(const char* program);

}  // namespace fileio
