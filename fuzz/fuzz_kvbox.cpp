// Feeds arbitrary bytes to the model-file reader; a file that loads must
// save and reload to the same model.
#include "boxmodelroundtrip.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const boxmodelio::LoadResult result = boxmodelio::loadKvbox(bytes);
    if (!result.ok)
        return 0;
    if (result.models.size() != 1)
        std::abort();
    requireReload(result, boxmodelio::kvboxDocument(result.models.first()), &boxmodelio::loadKvbox);
    return 0;
}
