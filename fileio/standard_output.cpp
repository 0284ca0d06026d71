#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace fileio {

namespace {

// The reason of the first failed write that a check saw. The C library may
// drop the bytes of a failed write, so that a later flush succeeds with
// nothing to say: the reason is taken when the failure is first seen.
int first_failure = 0;

}  // namespace

bool standard_output_ok()
{
    if (!std::ferror(stdout) && !std::cout.fail())
        return true;
    if (first_failure == 0)
        first_failure = errno;
    return false;
}

bool finish_standard_output(const char* program)
{
    errno = 0;
    if (std::fflush(stdout) != 0 && first_failure == 0)
        first_failure = errno;
    // Synchronised with the C stream, std::cout has nothing of its own left.
    std::cout.flush();
    if (standard_output_ok())
        return true;
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", program,
                 first_failure != 0 ? std::strerror(first_failure) : "a write failed");
    return false;
}

}  // namespace fileio
