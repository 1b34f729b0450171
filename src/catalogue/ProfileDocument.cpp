#include "catalogue/ProfileDocument.h"

#include <QStringDecoder>

#include <array>

namespace quillet::catalogue {

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
// The five bytes that the code page leaves undefined map to the C1 controls, as Windows
// itself does.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString decodeProfileText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(body);
}

ProfileDocument ProfileDocument::parse(const QByteArray& bytes) {
    ProfileDocument doc;
    const QString text = decodeProfileText(bytes);
    if (!text.isEmpty() && !text.contains(u"\r\n") && text.contains(u'\n'))
        doc.m_newline = QStringLiteral("\n");
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        start = end + 1;

        const QString trimmed = trimBlanks(line);
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            if (close > 0) {
                doc.m_sections.append(
                    Section{true, line, trimBlanks(trimmed.mid(1, close - 1)), {}});
                continue;
            }
        }
        QString key;
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#'))
            key = trimBlanks(trimmed.left(equals));
        doc.m_sections.back().lines.append({line, key});
    }
    doc.reindex();
    return doc;
}

QByteArray ProfileDocument::serialize() const {
    QString text;
    for (const auto& section : m_sections) {
        if (section.hasHeader) {
            text += section.header;
            text += m_newline;
        }
        for (const auto& line : section.lines) {
            text += line.text;
            text += m_newline;
        }
    }
    return text.toUtf8();
}

void ProfileDocument::reindex() {
    m_index.clear();
    // Backwards, so that of two sections with one name the first one wins.
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i)
        if (m_sections[i].hasHeader)
            m_index.insert(m_sections[i].name.toCaseFolded(), i);
}

const ProfileDocument::Section* ProfileDocument::findSection(const QString& section) const {
    const auto it = m_index.constFind(trimBlanks(section).toCaseFolded());
    return it == m_index.cend() ? nullptr : &m_sections[*it];
}

ProfileDocument::Section* ProfileDocument::findSection(const QString& section) {
    const auto it = m_index.constFind(trimBlanks(section).toCaseFolded());
    return it == m_index.cend() ? nullptr : &m_sections[*it];
}

namespace {
template <typename Lines> auto findEntry(Lines& lines, const QString& key) {
    const QString wanted = trimBlanks(key);
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if (!it->key.isEmpty() && it->key.compare(wanted, Qt::CaseInsensitive) == 0)
            return it;
    return lines.end();
}
} // namespace

std::optional<QString> ProfileDocument::value(const QString& section, const QString& key) const {
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const auto entry = findEntry(found->lines, key);
    if (entry == found->lines.end())
        return std::nullopt;
    QString value = trimBlanks(entry->text.mid(entry->text.indexOf(u'=') + 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

void ProfileDocument::setValue(const QString& section, const QString& key, const QString& value) {
    // A line break inside a value would split the line and corrupt the file.
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString keyName = trimBlanks(key);
    Section* target = findSection(section);
    if (!target) {
        Section& last = m_sections.back();
        const bool endsBlank =
            last.lines.isEmpty() ? !last.hasHeader : trimBlanks(last.lines.back().text).isEmpty();
        if (!endsBlank)
            last.lines.append({QString(), QString()});
        const QString name = trimBlanks(section);
        m_sections.append(Section{true, u'[' + name + u']', name, {}});
        m_index.insert(name.toCaseFolded(), m_sections.size() - 1);
        target = &m_sections.back();
    }
    auto entry = findEntry(target->lines, keyName);
    if (entry != target->lines.end()) {
        entry->text = entry->key + u'=' + flat;
        return;
    }
    // A new key goes after the last non-blank line of its section.
    qsizetype insertAt = target->lines.size();
    while (insertAt > 0 && trimBlanks(target->lines[insertAt - 1].text).isEmpty())
        --insertAt;
    target->lines.insert(insertAt, {keyName + u'=' + flat, keyName});
}

void ProfileDocument::eraseSection(const QString& section) {
    const auto it = m_index.constFind(trimBlanks(section).toCaseFolded());
    if (it == m_index.cend())
        return;
    m_sections.removeAt(*it);
    reindex();
}

} // namespace quillet::catalogue
