// Any bytes may come from disk as a results log: the reader must never crash,
// hang or read out of bounds, and whatever text it returns must survive a
// write and a read unchanged.
#include "results/RtfReader.h"
#include "results/RtfWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const std::optional<QString> text = Rtf::plainText(bytes);
    if (text) {
        const std::optional<QString> again = Rtf::plainText(Rtf::write(*text));
        if (!again || *again != *text)
            std::abort();
    }
    return 0;
}
