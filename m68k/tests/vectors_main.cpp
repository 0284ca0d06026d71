// m68k_vectors [--verbose] FILE...: runs single-instruction test vectors on
// the core and prints, per file, "NAME: P/N state, C/N cycles, S skipped",
// then "P passed, F failed" over all files (state comparisons). Exit codes: 0
// all passed, 1 some failed, 2 bad arguments, an unusable file or standard
// output that cannot be written.
#include "vectors.h"

#include "standard_output.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool verbose = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--verbose") == 0) {
        verbose = true;
        first = 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: m68k_vectors [--verbose] FILE...\n");
        return 2;
    }
    unsigned long passed = 0, failed = 0;
    int unreadable = 0;
    for (int i = first; i < argc; ++i) {
        std::vector<test_vector> vectors;
        std::string error;
        if (!read_vector_file(argv[i], vectors, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            unreadable = 1;
            continue;
        }
        unsigned state_ok = 0, cycles_ok = 0, skipped = 0, run = 0;
        for (const test_vector& v : vectors) {
            const vector_outcome o = run_vector(v, vector_mask{0, 0});
            if (o.skipped) {
                ++skipped;
                continue;
            }
            ++run;
            const bool state = (o.differs & ~FIELD_CYCLES) == 0;
            state_ok += state;
            cycles_ok += (o.differs & FIELD_CYCLES) == 0;
            if (verbose && o.differs)
                std::printf("  %s:%s\n", v.name.c_str(), o.detail.c_str());
        }
        passed += state_ok;
        failed += run - state_ok;
        std::printf("%s: %u/%u state, %u/%u cycles, %u skipped\n", vector_group(argv[i]).c_str(),
                    state_ok, run, cycles_ok, run, skipped);
    }
    std::printf("%lu passed, %lu failed\n", passed, failed);
    if (!fileio::finish_standard_output("m68k_vectors"))
        return 2;
    return unreadable ? 2 : (failed ? 1 : 0);
}
