// The instrument library reader (".gin") on any file: a file it refuses
// leaves the library as it was.
#include "fuzz_scratch.h"
#include "instrument_library.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzz_scratch_file("library.gin", data, size);
    static const cadenzo::InstrumentLibrary before{};
    cadenzo::InstrumentLibrary library = before;
    const int result = cadenzo::ReadInstrumentLibrary(path, library);
    if (result != cadenzo::kLibraryLoaded && library != before)
        std::abort();
    return 0;
}
