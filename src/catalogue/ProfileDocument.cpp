/*
 * Parses profile bytes into sections of lines, each keeping its decoded text and its raw bytes,
 * and serializes them back so that lines left alone reproduce their bytes exactly. parse takes the
 * raw lines from ProfileEncoding::detect and starts a new Section at every bracketed line.
 * makeLine records where each line's key and "=" lie, and reindex maps case-folded names to the
 * first section of each name. Lookups go through findSection, which tries the last section found
 * before the hash. setValue and addSection create missing sections through sectionNamed, which
 * keeps the index current.
 */
#include "catalogue/ProfileDocument.h"

#include <utility>

namespace quillet::catalogue {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs count as blanks here, unlike trimTrailing's codes up to 32.
QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would split the line; a NUL would make the file
// look like UTF-16 without its mark.
QString flatten(QStringView text) {
    QString flat = text.toString();
    flat.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0), u' ');
    return flat;
}

} // namespace

// For example, "  Name = x" gives keyBegin 2, keyLength 4 and equals 7. Comments and lines without
// a key keep keyLength 0.
ProfileDocument::Line ProfileDocument::makeLine(QString text, ProfileEncoding::RawLine raw) {
    Line line{std::move(text), std::move(raw)};
    const QStringView trimmed = trimBlanks(line.text);
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return line;
    const qsizetype equals = trimmed.indexOf(u'=');
    // A line starting with "=" has an empty key and is not a key line.
    if (equals <= 0)
        return line;
    const QStringView key = trimBlanks(trimmed.left(equals));
    // The offsets are taken from views into line.text itself, so they stay valid when the Line is
    // copied.
    line.keyBegin = key.data() - line.text.constData();
    line.keyLength = key.size();
    line.equals = trimmed.data() - line.text.constData() + equals;
    return line;
}

ProfileDocument::Line ProfileDocument::newLine(QString text) const {
    // New lines use the document's encoding and its kind of line break.
    ProfileEncoding::RawLine raw{m_encoding.encode(text), m_encoding.newline()};
    return makeLine(std::move(text), std::move(raw));
}

ProfileDocument ProfileDocument::parse(const QByteArray& bytes) {
    ProfileDocument doc;
    QList<ProfileEncoding::RawLine> rawLines;
    doc.m_source = bytes;
    doc.m_encoding = ProfileEncoding::detect(doc.m_source, &doc.m_marks, &rawLines);
    for (auto& raw : rawLines) {
        QString line = doc.m_encoding.decode(raw.content);
        const QStringView trimmed = trimBlanks(line);
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // Any "[" with a later "]" makes a header, even "[]" with an empty name. A "[" without
            // "]" stays an ordinary line of the current section.
            if (close > 0) {
                QString name = trimBlanks(trimmed.mid(1, close - 1)).toString();
                doc.m_sections.append(
                    Section{true, makeLine(std::move(line), std::move(raw)), std::move(name), {}});
                continue;
            }
        }
        // back() always exists because m_sections starts with one headerless section.
        doc.m_sections.back().lines.append(makeLine(std::move(line), std::move(raw)));
    }
    doc.reindex();
    return doc;
}

QByteArray ProfileDocument::serialize() const {
    QByteArray bytes;
    bytes.reserve(m_source.size() + 1024);
    bytes += m_marks;
    // A last line without a line break gets one when a line follows it.
    bool broken = false;
    const auto append = [&](const Line& line) {
        if (broken)
            bytes += m_encoding.newline();
        bytes += line.raw.content;
        bytes += line.raw.ending;
        broken = line.raw.ending.isEmpty();
    };
    for (const auto& section : m_sections) {
        if (section.hasHeader)
            append(section.header);
        for (const auto& line : section.lines)
            append(line);
    }
    return bytes;
}

void ProfileDocument::reindex() {
    m_index.clear();
    // Section positions may have shifted, so the cached last hit is dropped too.
    m_lastFound = -1;
    // Backwards, so that of two sections with one name the first one wins.
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i)
        if (m_sections[i].hasHeader)
            m_index.insert(m_sections[i].name.toCaseFolded(), i);
}

const ProfileDocument::Section* ProfileDocument::findSection(QStringView section) const {
    const QStringView wanted = trimBlanks(section);
    // The cached section is checked first, so runs of reads in one section skip case folding and
    // hashing.
    if (m_lastFound >= 0 && sameName(m_sections[m_lastFound].name, wanted))
        return &m_sections[m_lastFound];
    const auto it = m_index.constFind(wanted.toString().toCaseFolded());
    if (it == m_index.cend())
        return nullptr;
    m_lastFound = *it;
    return &m_sections[*it];
}

namespace {
// One template serves both const and mutable line lists. It returns the first line whose key
// matches.
template <typename Lines> auto findEntry(Lines& lines, QStringView key) {
    const QStringView wanted = trimBlanks(key);
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if (it->keyLength > 0 && sameName(it->key(), wanted))
            return it;
    return lines.end();
}
} // namespace

std::optional<QString> ProfileDocument::value(QStringView section, QStringView key) const {
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const auto entry = findEntry(found->lines, key);
    if (entry == found->lines.end())
        return std::nullopt;
    QStringView value = trimBlanks(QStringView(entry->text).mid(entry->equals + 1));
    // "\"x\"" becomes x, but "'x\"" and a lone quote character are kept as they are.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

ProfileDocument::Section& ProfileDocument::sectionNamed(QStringView section) {
    if (Section* found = findSection(section))
        return *found;
    Section& last = m_sections.back();
    // A file holding only the empty headerless section counts as ending blank, so no blank line is
    // added. A header with no lines gets a blank line before the new header.
    const bool endsBlank =
        last.lines.isEmpty() ? !last.hasHeader : trimBlanks(last.lines.back().text).isEmpty();
    if (!endsBlank)
        last.lines.append(newLine(QString()));
    const QString name = flatten(trimBlanks(section));
    m_sections.append(Section{true, newLine(u'[' + name + u']'), name, {}});
    // findSection found no section of this name, so adding this entry is enough and no reindex is
    // needed.
    m_index.insert(name.toCaseFolded(), m_sections.size() - 1);
    return m_sections.back();
}

void ProfileDocument::addSection(QStringView section) {
    sectionNamed(section);
}

void ProfileDocument::setValue(QStringView section, QStringView key, QStringView value) {
    const QString flat = flatten(value);
    Section* target = &sectionNamed(section);
    auto entry = findEntry(target->lines, key);
    if (entry != target->lines.end()) {
        const QString text = entry->key().toString() + u'=' + flat;
        // A changed line is rebuilt as key=value, dropping the original spacing and quotes but
        // keeping its line ending.
        if (text != entry->text) // an unchanged value keeps its bytes
            *entry = makeLine(text, {m_encoding.encode(text), entry->raw.ending});
        return;
    }
    // A new key goes after the last non-blank line of its section.
    qsizetype insertAt = target->lines.size();
    while (insertAt > 0 && trimBlanks(target->lines[insertAt - 1].text).isEmpty())
        --insertAt;
    target->lines.insert(insertAt, newLine(flatten(trimBlanks(key)) + u'=' + flat));
}

void ProfileDocument::eraseSection(QStringView section) {
    const QStringView wanted = trimBlanks(section);
    // Every section with this name goes, and the headerless first section is never removed.
    const auto erased = m_sections.removeIf(
        [&](const Section& s) { return s.hasHeader && sameName(s.name, wanted); });
    if (erased > 0)
        reindex();
}

QStringList ProfileDocument::sectionNames() const {
    QStringList names;
    for (const auto& section : m_sections)
        if (section.hasHeader)
            names.append(section.name);
    return names;
}

} // namespace quillet::catalogue
