#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quillet::catalogue {

// The text of a profile (INI) file, kept line by line so that a change touches only the
// line it concerns: other sections, keys, comments and their order stay as they were.
// Section and key names match without regard to case; the first occurrence wins.
class ProfileDocument {
public:
    // Decodes UTF-8 (with or without a byte-order mark), UTF-16LE with a byte-order mark,
    // and falls back to Windows-1252 for anything that is not valid UTF-8.
    static ProfileDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // The value as stored: blanks around it and one pair of enclosing quotes removed.
    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void eraseSection(const QString& section);

private:
    struct Line {
        QString text;
        QString key; // empty for blank lines, comments and anything else
    };
    // A section header and the lines up to the next header; the lines before the first
    // header form a section without a header.
    struct Section {
        bool hasHeader = false;
        QString header;
        QString name;
        QList<Line> lines;
    };

    Section* findSection(const QString& section);
    const Section* findSection(const QString& section) const;
    void reindex();

    QList<Section> m_sections{Section{}};
    QHash<QString, qsizetype> m_index; // folded name -> first section of that name
    QString m_newline = QStringLiteral("\r\n");
};

// Decodes bytes as the profile reader does (see ProfileDocument::parse).
QString decodeProfileText(const QByteArray& bytes);

} // namespace quillet::catalogue
