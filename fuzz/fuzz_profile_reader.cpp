// Feeds the profile reader arbitrary bytes, then arbitrary writes and erasures, and checks
// what must hold whatever the input:
// - serializing and parsing again gives the same values, and serializing is then stable;
// - a written value reads back as written (line breaks and NULs flattened, blanks and one pair of
//   quotes taken off) and no other value changes;
// - an erased section reads as missing and no other section changes.
// Then the same bytes go through the file layer: stored as a catalogue, one key written,
// read back. A file that decodes cleanly takes the write, the written file reads back the
// value, and every line the write did not mean to change keeps its bytes; any other file
// refuses the write and stays as it was.
#include "catalogue/ProfileDocument.h"
#include "catalogue/ProfileFile.h"
#include "platform/FileAccess.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>

using quillet::catalogue::ProfileDocument;

namespace {

// Names as the program uses them, in several spellings; characters that mean something
// in a profile line ([ ] = ; # line breaks) are never part of a name.
const QList<QString>& names() {
    static const QList<QString> list{
        QStringLiteral("Main"),    QStringLiteral("MAIN"),
        QStringLiteral(" main\t"), QStringLiteral("Macro1"),
        QStringLiteral("Macro10"), QStringLiteral("Entries"),
        QStringLiteral("Name"),    QStringLiteral("Show Hints"),
        QStringLiteral("x"),       QString::fromUtf8("Café"),
        QString::fromUtf8("CAFÉ"), QString::fromUtf8("\u212A"),
        QStringLiteral("k"),       QString::fromUtf8("\xF0\x9D\x90\x80"),
    };
    return list;
}

const QString& pickName(FuzzedDataProvider& in) {
    return names()[in.ConsumeIntegralInRange<qsizetype>(0, names().size() - 1)];
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool sameName(const QString& a, const QString& b) {
    const auto trim = [](QString s) {
        while (!s.isEmpty() && isBlank(s.front()))
            s.remove(0, 1);
        while (!s.isEmpty() && isBlank(s.back()))
            s.chop(1);
        return s;
    };
    return trim(a).compare(trim(b), Qt::CaseInsensitive) == 0;
}

// What reading gives back for a written value.
QString readBack(QString value) {
    value.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0), u' ');
    while (!value.isEmpty() && isBlank(value.front()))
        value.remove(0, 1);
    while (!value.isEmpty() && isBlank(value.back()))
        value.chop(1);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// Every (section, key) pair of names, read from doc.
QList<std::optional<QString>> readAll(const ProfileDocument& doc) {
    QList<std::optional<QString>> values;
    values.reserve(names().size() * names().size());
    for (const QString& section : names())
        for (const QString& key : names())
            values.append(doc.value(section, key));
    return values;
}

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkRoundTrip(const ProfileDocument& doc) {
    const QByteArray once = doc.serialize();
    const ProfileDocument again = ProfileDocument::parse(once);
    require(readAll(again) == readAll(doc));
    require(again.serialize() == once);
}

// A catalogue on a memory file system where there is one (every write syncs the file),
// removed when the fuzzer ends.
QString fuzzFolderTemplate() {
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QStringLiteral("/quillet-fuzz-XXXXXX");
}

const QString& cataloguePath() {
    static const QTemporaryDir folder(fuzzFolderTemplate());
    static const QString path = folder.filePath(QStringLiteral("macros.ini"));
    return path;
}

QByteArray storedCatalogue() {
    return quillet::platform::readRegularFile(cataloguePath(), 1 << 30).bytes.value_or("<gone>");
}

// Whether after is before with one place changed: the lines before it and the lines after
// it keep their bytes, and at most one line of before (the one written, or a last line
// that gained its line break) differs.
bool keepsLinesButOne(const QByteArray& before, const QByteArray& after) {
    const QList<QByteArray> old = before.split('\n');
    const QList<QByteArray> now = after.split('\n');
    qsizetype same = 0;
    while (same < old.size() && same < now.size() && old[same] == now[same])
        ++same;
    qsizetype sameAtEnd = 0;
    while (sameAtEnd < old.size() - same && sameAtEnd < now.size() - same &&
           old[old.size() - 1 - sameAtEnd] == now[now.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    return old.size() - same - sameAtEnd <= 1;
}

void checkFileLayer(const QByteArray& bytes, const QString& section, const QString& key,
                    const QString& value) {
    using quillet::catalogue::ProfileFile;
    require(!quillet::platform::replaceFile(cataloguePath(), bytes));
    const bool clean = ProfileDocument::parse(bytes).isClean();
    bool written = true;
    try {
        ProfileFile(cataloguePath()).writeString(section, key, value);
    } catch (const quillet::RuntimeError&) {
        written = false;
    }
    require(written == clean);
    const QByteArray after = storedCatalogue();
    if (!clean) {
        require(after == bytes);
        return;
    }
    require(ProfileDocument::parse(after).value(section, key) == readBack(value));
    require(ProfileFile(cataloguePath()).readString(section, key, QStringLiteral("<missing>")) ==
            readBack(value).left(ProfileFile::MaxValueLength));
    // Lines of UTF-16 files are not split at '\n' bytes alone.
    if (!bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"))
        require(keepsLinesButOne(bytes, after));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string file = in.ConsumeRandomLengthString(size);
    const QByteArray bytes(file.data(), qsizetype(file.size()));
    ProfileDocument doc = ProfileDocument::parse(bytes);
    require(doc.serialize() == bytes); // nothing changed, nothing written differently
    checkRoundTrip(doc);
    {
        const QString section = pickName(in);
        const QString key = pickName(in);
        const std::string raw = in.ConsumeRandomLengthString(64);
        checkFileLayer(bytes, section, key, QString::fromUtf8(raw.data(), qsizetype(raw.size())));
    }
    if (!doc.isClean()) // never written back, so its changes need not round-trip
        return 0;

    const qsizetype count = qsizetype(names().size());
    QList<std::optional<QString>> before = readAll(doc);
    for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
        const QString section = pickName(in);
        QList<std::optional<QString>> after;
        if (in.ConsumeBool()) {
            const QString key = pickName(in);
            const std::string raw = in.ConsumeRandomLengthString(64);
            const QString value = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
            doc.setValue(section, key, value);
            require(doc.value(section, key) == readBack(value));
            after = readAll(doc);
            for (qsizetype i = 0; i < after.size(); ++i)
                if (!sameName(names()[i / count], section) || !sameName(names()[i % count], key))
                    require(after[i] == before[i]);
        } else {
            doc.eraseSection(section);
            after = readAll(doc);
            for (qsizetype i = 0; i < after.size(); ++i)
                require(sameName(names()[i / count], section) ? !after[i] : after[i] == before[i]);
        }
        before = std::move(after);
    }
    checkRoundTrip(doc);
    return 0;
}
