// One run of Baxtrel: read the input, fill the header, pad and write.
#pragma once

#include <ctime>
#include <ostream>

// `now` is the local date and time that the run started with. Gives the exit code.
int run_baxtrel(int argc, const char* const* argv, const std::tm& now, std::ostream& out,
                std::ostream& err);
