#include "journal/JournalFormat.h"

#include <cstddef>
#include <cstdint>

// Feeds the journal reader arbitrary bytes: it must refuse or accept them without a
// crash, and whatever it accepts must write back to the same journal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const quillet::journal::JournalRead read = quillet::journal::parseJournal(bytes);
    if (read.journal) {
        const quillet::journal::JournalRead again =
            quillet::journal::parseJournal(quillet::journal::writeJournal(*read.journal));
        if (!again.journal || !(*again.journal == *read.journal))
            __builtin_trap();
    } else if (read.error.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
