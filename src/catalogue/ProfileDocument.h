#pragma once

#include "catalogue/ProfileEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quillet::catalogue {

// The text of a profile (INI) file, kept line by line so that a change touches only the
// line it concerns: other sections, keys, comments and their order stay as they were.
// Section and key names match without regard to case; the first occurrence wins.
class ProfileDocument {
public:
    // Decodes the bytes as ProfileEncoding says.
    static ProfileDocument parse(const QByteArray& bytes);
    // The parsed bytes with the changes made since: lines that were not changed keep their
    // bytes and line breaks; changed and new lines are encoded as the file is (see
    // ProfileEncoding::encode) and new ones end in the file's kind of line break.
    QByteArray serialize() const;
    // False when the bytes were not text in a known encoding: they are read as well as
    // possible, but must not be written back.
    bool isClean() const { return m_encoding.isClean(); }

    // The value as stored: blanks around it and one pair of enclosing quotes removed.
    std::optional<QString> value(QStringView section, QStringView key) const;
    // Line breaks and NULs inside the names or the value become blanks: they would split
    // the line, or make the file unreadable as text.
    // Names are the program's own; brackets, "=" or a leading ";" in one would make the
    // line read back as something else.
    void setValue(QStringView section, QStringView key, QStringView value);
    // Adds an empty section of that name at the end, unless there is one.
    void addSection(QStringView section);
    // Removes every section of that name, with its header and all its keys.
    void eraseSection(QStringView section);
    // The names of the sections, in the order of the file.
    QStringList sectionNames() const;

private:
    struct Line {
        QString text;
        ProfileEncoding::RawLine raw; // what the file holds for this line
        // The key is text[keyBegin, keyBegin + keyLength); keyLength is 0 for blank
        // lines, comments and anything else that holds no key.
        qsizetype keyBegin = 0;
        qsizetype keyLength = 0;
        qsizetype equals = 0;
        QStringView key() const { return QStringView(text).mid(keyBegin, keyLength); }
    };
    // A section header and the lines up to the next header; the lines before the first
    // header form a section without a header.
    struct Section {
        bool hasHeader = false;
        Line header;
        QString name;
        QList<Line> lines;
    };

    static Line makeLine(QString text, ProfileEncoding::RawLine raw);
    Line newLine(QString text) const;
    Section& sectionNamed(QStringView section); // added when there is none
    const Section* findSection(QStringView section) const;
    Section* findSection(QStringView section) {
        return const_cast<Section*>(std::as_const(*this).findSection(section));
    }
    void reindex();

    QList<Section> m_sections{Section{}};
    QHash<QString, qsizetype> m_index; // case-folded name -> first section of that name
    // The section found last: reads come key after key of one section.
    mutable qsizetype m_lastFound = -1;
    ProfileEncoding m_encoding;
    QByteArray m_source; // the parsed bytes, which the unchanged lines' bytes point into
    QByteArray m_marks;  // byte-order marks before the first line
};

} // namespace quillet::catalogue
