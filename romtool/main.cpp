// Baxtrel: turns a linked console program (S-record or raw image) into a
// cartridge ROM image with its header filled.
#include "baxtrel_run.h"

#include "standard_output.h"

#include <ctime>
#include <iostream>

int main(int argc, char** argv)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int code = run_baxtrel(argc, argv, local, std::cout, std::cerr);
    // The banner and the messages on standard output must get through too.
    if (!fileio::finish_standard_output("Baxtrel"))
        return 1;
    return code;
}
