/*
 * Names, recognises and writes this program's launcher files. shortcutFileName turns a macro name
 * into a file name. shortcutMacroName reads back the macro key line that marks a file as ours, and
 * ownShortcuts uses it to find a macro's files. placeShortcut reuses such a file, else takes the
 * first numbered name not occupied in the folder or at the sameId places, and then writes the
 * entry.
 */
#include "listwin/ShortcutFiles.h"

#include "catalogue/MacroCatalogue.h"
#include "platform/FileAccess.h"
#include "platform/RuntimeError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillet::listwin {

namespace {

const QString kPrefix = QStringLiteral("quillet-");
const QString kSuffix = QStringLiteral(".desktop");
// File names may take 255 bytes; this leaves room for the prefix, a "-N" and the suffix.
constexpr qsizetype kMaxNameBytes = 200;
// A long name keeps 150 bytes, a "~" and 32 hex digits: 183 bytes, plus prefix, "-100" and suffix,
// stays under 255.
constexpr qsizetype kKeptBytes = 150;
// A launcher is a few hundred bytes; anything much larger is not one of ours.
constexpr qsizetype kMaxLauncherSize = 64 * 1024;
// Desktops start launchers outside the menu folders only when they are executable.
constexpr mode_t kLauncherMode = 0700;

// "%" is escaped too, keeping the mapping one to one: a literal "%2F" becomes "%252F", while "/"
// becomes "%2F".
bool needsEscape(QChar c) {
    return c == u'%' || c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F;
}

QString escapedName(const QString& name) {
    QString escaped;
    for (const QChar c : name) {
        if (needsEscape(c))
            escaped += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

// The start of text that fits in bytes when encoded, without splitting a character.
QString startWithin(const QString& text, qsizetype bytes) {
    QString kept;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured and kept as one character (4 bytes in UTF-8), so it is
        // never split.
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const qsizetype size = text.mid(i, width).toUtf8().size();
        if (used + size > bytes)
            break;
        kept += text.mid(i, width);
        used += size;
        // Skips the low surrogate already taken with its pair.
        i += width - 1;
    }
    return kept;
}

// A dangling symbolic link takes its name as much as a file does.
bool occupied(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString numbered(const QString& fileName, int number) {
    if (number == 1)
        return fileName;
    // For example, "quillet-Foo.desktop" with number 3 gives "quillet-Foo-3.desktop".
    return fileName.chopped(kSuffix.size()) + QStringLiteral("-%1").arg(number) + kSuffix;
}

} // namespace

QString shortcutFileName(const QString& macroName) {
    if (macroName.isEmpty())
        return {};
    QString base = escapedName(macroName);
    // The digest covers the whole unescaped name, so two long names with the same start still
    // differ.
    if (base.toUtf8().size() > kMaxNameBytes) {
        const QByteArray digest =
            QCryptographicHash::hash(macroName.toUtf8(), QCryptographicHash::Sha256).toHex();
        base = startWithin(base, kKeptBytes) + u'~' + QString::fromLatin1(digest.left(32));
    }
    return kPrefix + base + kSuffix;
}

std::optional<QString> shortcutMacroName(const QString& file) {
    const platform::FileRead read = platform::readRegularFile(file, kMaxLauncherSize);
    // A file for which readRegularFile returns no bytes is not treated as ours.
    if (!read.bytes)
        return std::nullopt;
    const QString marker = DesktopEntry::MacroKey.toString() + u'=';
    // The first line starting with the macro key and "=" decides; its value is unescaped.
    for (const QByteArray& line : read.bytes->split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(marker))
            return unescapeDesktopValue(QStringView(text).sliced(marker.size()));
    }
    return std::nullopt;
}

QStringList ownShortcuts(const QString& folder, const QString& macroName) {
    QStringList own;
    // Both sides are passed through upperAscii, so only a to z differ by case.
    const QString wanted = catalogue::upperAscii(macroName);
    const QStringList names =
        QDir(folder).entryList({u'*' + kSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString file = folder + u'/' + name;
        const auto macro = shortcutMacroName(file);
        if (macro && catalogue::upperAscii(*macro) == wanted)
            own.append(file);
    }
    return own;
}

QString placeShortcut(const QString& folder, const DesktopEntry& entry,
                      const SameIdPlaces& sameId) {
    const QString fileName = shortcutFileName(entry.macroName);
    if (fileName.isEmpty() || !platform::makePrivateFolder(folder))
        throw RuntimeError(kShortcutWriteError);
    QString path;
    // An own launcher for this macro is rewritten rather than adding a second file.
    if (const QStringList own = ownShortcuts(folder, entry.macroName); !own.isEmpty())
        path = own.first();
    constexpr int kTries = 100;
    for (int number = 1; path.isEmpty() && number <= kTries; ++number) {
        const QString candidate = numbered(fileName, number);
        bool taken = occupied(folder + u'/' + candidate);
        // A name is taken if anything occupies it here or at any place sharing its desktop file
        // id.
        for (const QString& place : sameId(candidate))
            taken = taken || occupied(place);
        if (!taken)
            path = folder + u'/' + candidate;
    }
    // Running out of the 100 names, or a true result from replaceFile, raises the write error.
    if (path.isEmpty() || platform::replaceFile(path, entry.text().toUtf8(), kLauncherMode))
        throw RuntimeError(kShortcutWriteError);
    return path;
}

} // namespace quillet::listwin
