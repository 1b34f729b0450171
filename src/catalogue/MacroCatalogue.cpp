#include "catalogue/MacroCatalogue.h"

#include <QStandardPaths>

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

QString MacroCatalogue::waitForSeparator() {
    const QString separator = m_file.readString(
        QStringLiteral("Main"), QStringLiteral("WaitForSeparator"), QStringLiteral("~~"));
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
