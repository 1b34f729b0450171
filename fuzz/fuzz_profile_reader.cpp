// Feeds the profile reader arbitrary bytes, then arbitrary writes and erasures, and checks
// what must hold whatever the input:
// - serializing and parsing again gives the same values, and serializing is then stable;
// - a written value reads back as written (line breaks flattened, blanks and one pair of
//   quotes taken off) and no other value changes;
// - an erased section reads as missing and no other section changes.
#include "catalogue/ProfileDocument.h"

#include <QList>
#include <QString>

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
    value.replace(u'\r', u' ').replace(u'\n', u' ');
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string file = in.ConsumeRandomLengthString(size);
    ProfileDocument doc = ProfileDocument::parse(QByteArray(file.data(), qsizetype(file.size())));
    checkRoundTrip(doc);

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
