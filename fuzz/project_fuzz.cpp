// The project file reader on any bytes: what it takes must come back the same
// after being written and read again.
#include "project_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > cadenzo::kMaxProjectBytes)
        return -1;
    const std::optional<cadenzo::ProjectData> project = cadenzo::UnpackProject({data, data + size});
    if (project && cadenzo::UnpackProject(cadenzo::PackProject(*project)) != project)
        std::abort();
    return 0;
}
