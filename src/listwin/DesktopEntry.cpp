/*
 * Builds the text of a freedesktop launcher file and escapes or unescapes its string values. Each
 * field goes through escapeDesktopValue(); the Exec value is first built from words quoted by
 * quoteExecArgument() and only then escaped as a whole, so both the Exec quoting and the string
 * escaping are undone by a reader.
 */
#include "listwin/DesktopEntry.h"

namespace quillet::listwin {

namespace {

// Wraps the argument in double quotes, puts a backslash before each double quote, backquote,
// dollar sign and backslash, and doubles each percent sign. Example: x"5% becomes "x\"5%%", and
// the later string escaping doubles that backslash.
QString quoteExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    return quoted + u'"';
}

} // namespace

QString escapeDesktopValue(const QString& value) {
    QString escaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c == u' ' && (i == 0 || i == value.size() - 1))
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

QString unescapeDesktopValue(QStringView value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as text.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's':
            text += u' ';
            break;
        case 'n':
            text += u'\n';
            break;
        case 'r':
            text += u'\r';
            break;
        case 't':
            text += u'\t';
            break;
        // Any other escaped character is kept without its backslash, so a doubled backslash gives
        // one backslash.
        default:
            text += value[i];
        }
    }
    return text;
}

QString desktopExecValue(const QString& program, const QStringList& arguments) {
    QStringList words{quoteExecArgument(program)};
    for (const QString& argument : arguments)
        words.append(quoteExecArgument(argument));
    return escapeDesktopValue(words.join(u' '));
}

QString DesktopEntry::text() const {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + escapeDesktopValue(name) + u'\n';
    text += QStringLiteral("Comment=") + escapeDesktopValue(comment) + u'\n';
    text += QStringLiteral("Exec=") + desktopExecValue(program, arguments) + u'\n';
    text += QStringLiteral("Path=") + escapeDesktopValue(workingDirectory) + u'\n';
    text += QStringLiteral("Icon=") + escapeDesktopValue(icon) + u'\n';
    text += QStringLiteral("Terminal=false\n"
                           "Categories=Utility;\n");
    text += MacroKey.toString() + u'=' + escapeDesktopValue(macroName) + u'\n';
    return text;
}

} // namespace quillet::listwin
