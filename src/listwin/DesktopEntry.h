#pragma once

#include <QString>
#include <QStringList>

namespace quillet::listwin {

// What a freedesktop Desktop Entry file (a ".desktop" launcher) holds for a program start.
struct DesktopEntry {
    QString name;
    QString comment;
    QString program; // absolute path of the executable
    QStringList arguments;
    QString workingDirectory;
    QString icon; // an icon file's absolute path or an icon theme name
    // The macro the launcher runs, kept under the key MacroKey: it marks the file as this
    // program's own, which it may replace, rename or remove.
    QString macroName;
    static constexpr QStringView MacroKey = u"X-Quillet-Macro";

    // The file's text, every value escaped so that a reader gets back exactly the fields.
    QString text() const;
};

// A value of type string or localestring in the file: backslashes and line breaks
// escaped, and a blank at either end written as "\s" so that readers do not drop it.
QString escapeDesktopValue(const QString& value);
// The value that escapeDesktopValue() turned into value.
QString unescapeDesktopValue(QStringView value);

// The value of an Exec key that starts program with exactly these arguments: each one in
// double quotes with the characters that stay special there escaped, "%" doubled (it
// starts a field code), before the whole is escaped as a string value.
QString desktopExecValue(const QString& program, const QStringList& arguments);

} // namespace quillet::listwin
