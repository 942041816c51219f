// Feeds arbitrary bytes to the project-file reader; a file that loads must
// save and reload to the same list of models.
#include "boxmodelroundtrip.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const boxmodelio::LoadResult result = boxmodelio::loadKvproj(bytes);
    if (!result.ok)
        return 0;
    requireReload(result, boxmodelio::kvprojDocument(result.models), &boxmodelio::loadKvproj);
    return 0;
}
