#include "journal/JournalFormat.h"
#include "platform/FileAccess.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace quillet;

namespace {

// Journal files on a memory file system where there is one (every write syncs the file),
// removed when the fuzzer ends.
QString journalPath(const char* name) {
    static const QTemporaryDir folder((QDir(QStringLiteral("/dev/shm")).exists()
                                           ? QStringLiteral("/dev/shm")
                                           : QDir::tempPath()) +
                                      QStringLiteral("/quillet-fuzz-XXXXXX"));
    return folder.filePath(QString::fromLatin1(name));
}

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

// Feeds the journal reader arbitrary bytes, in memory and as a file: it must refuse or
// accept them without a crash, both ways alike, and whatever it accepts must go through
// the file writer and the file reader to the same journal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const journal::JournalRead read = journal::parseJournal(bytes);
    require(read.journal || !read.error.isEmpty());

    const QString given = journalPath("given.dat");
    require(!platform::replaceFile(given, bytes));
    const journal::JournalRead fromFile = journal::readJournalFile(given);
    require(fromFile.journal == read.journal);
    require(fromFile.journal || fromFile.error.contains(read.error));
    if (!read.journal)
        return 0;

    require(journal::parseJournal(journal::writeJournal(*read.journal)).journal == read.journal);
    const QString written = journalPath("written.dat");
    QString error;
    require(journal::writeJournalFile(written, *read.journal, &error) && error.isEmpty());
    require(journal::readJournalFile(written).journal == read.journal);
    return 0;
}
