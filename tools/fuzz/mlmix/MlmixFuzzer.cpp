// libFuzzer target for the frame index format: any bytes must parse without a crash, and
// whatever the reader accepts the writer must write back so that it reads back the same,
// and writes again to the very same bytes.
#include "outside/MlmixFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    mlmix::TFile file;
    if (FAILED(mlmix::Parse(QByteArrayView(data, static_cast<qsizetype>(size)), file)))
        return 0;
    QByteArray written;
    if (FAILED(mlmix::Serialize(file, written)))
        std::abort();
    mlmix::TFile again;
    if (mlmix::Parse(written, again) != S_OK || !(again == file))
        std::abort();
    QByteArray rewritten;
    if (FAILED(mlmix::Serialize(again, rewritten)) || rewritten != written)
        std::abort();
    return 0;
}
