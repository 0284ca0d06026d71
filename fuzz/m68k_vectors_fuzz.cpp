// The 68000 test-vector reader on any file: what it makes of a file it takes
// stays a small multiple of the file's size.
#include "fuzz_scratch.h"
#include "vectors.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each byte of the file is read once: a name byte becomes a byte, a 6-byte
// RAM entry 8 bytes, a record of at least 228 bytes a vector of about 250.
constexpr size_t MADE_PER_FILE_BYTE = 2;

size_t bytes_made(const std::vector<test_vector>& vectors)
{
    size_t made = 0;
    for (const test_vector& v : vectors)
        made += sizeof v + v.name.size() +
                (v.initial.ram.size() + v.final.ram.size()) * sizeof v.initial.ram.front();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzz_scratch_file("vectors.json.bin", data, size);
    std::vector<test_vector> vectors;
    std::string error;
    if (!read_vector_file(path, vectors, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (bytes_made(vectors) > MADE_PER_FILE_BYTE * size)
        std::abort();
    return 0;
}
