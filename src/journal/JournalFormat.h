#pragma once

#include "journal/JournalEvent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quillet::journal {

// The journal file format (docs/journal-format.md): a text header with a magic line and
// a version, then one line per event.
inline constexpr int JournalVersion = 1;
// Larger files are refused rather than loaded: no real recording comes near it.
inline constexpr qsizetype MaxJournalFileSize = 64 * 1024 * 1024;

QByteArray writeJournal(const Journal& journal);

// Either a journal or the reason it could not be read.
struct JournalRead {
    std::optional<Journal> journal;
    QString error;
};

// Reads the bytes of a journal file; the error says what is wrong, without the file name.
JournalRead parseJournal(QByteArrayView bytes);

// Reads a journal file (a regular file only: a named pipe or a device is refused); the
// error is a whole sentence naming the file.
JournalRead readJournalFile(const QString& path);

// Writes a journal file atomically, mode 0600 when it is new (it holds every key typed);
// on failure the old file stays and the error is a whole sentence naming the file.
bool writeJournalFile(const QString& path, const Journal& journal, QString* error);

} // namespace quillet::journal
