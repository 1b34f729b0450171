/*
 * Provides the text helpers for macro names and the parts of MacroCatalogue that read Main
 * settings and build per-macro paths. The record count is clamped by the highest record section
 * number, which is recomputed only when the profile file's revision changes.
 */
#include "catalogue/MacroCatalogue.h"

#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace quillet::catalogue {

QString upperAscii(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

QString trimTrailing(const QString& text) {
    qsizetype end = text.size();
    // Codes up to 32 cover the space and the control characters only, so Unicode blanks such as
    // U+00A0 stay.
    while (end > 0 && text[end - 1].unicode() <= 32)
        --end;
    return text.left(end);
}

QString trimControl(const QString& text) {
    qsizetype begin = 0;
    while (begin < text.size() && text[begin].unicode() <= 32)
        ++begin;
    return trimTrailing(text.mid(begin));
}

bool isSafeMacroName(const QString& name) {
    // Trailing blanks are trimmed first, so "..  " is refused like "..". This matches the trimmed
    // name that macroFilePath uses.
    const QString trimmed = trimTrailing(name);
    return trimmed != u"." && trimmed != u".." && !trimmed.contains(u'/') &&
           !trimmed.contains(u'\\') && !trimmed.contains(QChar(0));
}

MacroCatalogue::MacroCatalogue(QString folder)
    : m_folder(std::move(folder)), m_file(m_folder + QStringLiteral("macros.ini")) {}

QString MacroCatalogue::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quillet/");
}

namespace {

// The number of a record section ("Macro" and a decimal number without leading zeros, as
// the program names them), or 0 for any other section.
int recordNumberOf(QStringView section) {
    if (!section.startsWith(sections::RecordPrefix, Qt::CaseInsensitive))
        return 0;
    const QStringView digits = section.mid(sections::RecordPrefix.size());
    // "Macro" alone and "Macro07" both give 0, so only the program's own spelling of a record
    // section counts.
    if (digits.isEmpty() || digits.front() == u'0')
        return 0;
    qint64 number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c.unicode() - '0');
        // The check runs after every digit, and qint64 can hold any int times 10 plus 9, so the
        // number cannot overflow before it is refused.
        if (number > std::numeric_limits<int>::max())
            return 0;
    }
    return static_cast<int>(number);
}

} // namespace

int MacroCatalogue::entries() {
    const int stored = m_file.readInt(sections::Main, keys::Entries, 0);
    // For example, Entries=1000 with Macro12 as the highest section gives 12, and a negative
    // Entries gives 0.
    return std::clamp(stored, 0, lastRecordNumber());
}

int MacroCatalogue::lastRecordNumber() {
    const std::uint64_t revision = m_file.revision();
    if (revision != m_lastRecordRevision) {
        m_lastRecord = 0;
        for (const QString& section : m_file.sectionNames())
            m_lastRecord = std::max(m_lastRecord, recordNumberOf(section));
        m_lastRecordRevision = revision;
    }
    return m_lastRecord;
}

QString MacroCatalogue::waitForSeparator() {
    const QString separator =
        m_file.readString(sections::Main, keys::WaitForSeparator, QStringLiteral("~~"));
    // An empty value written in the file also falls back to "~~".
    return separator.isEmpty() ? QStringLiteral("~~") : separator;
}

QString MacroCatalogue::macroFilePath(const QString& name, const QString& extension) const {
    if (!isSafeMacroName(name))
        return {};
    return m_folder + trimTrailing(name) + extension;
}

QString MacroCatalogue::pathInFolder(const QString& fileName) const {
    if (!isSafeMacroName(fileName))
        return {};
    return m_folder + fileName;
}

} // namespace quillet::catalogue
