/*
 * Builds the script command text that the step dialogs insert, each a "<<...>>" string assembled
 * from the dialog's fields. Only the wait-for-window builder checks its input and can refuse.
 * Number fields pass through trimBlanks first, so a masked field reading "5  " contributes "5".
 */
#include "authoring/StepCommands.h"

namespace quillet::authoring {

namespace {

// Masked fields read blanks for the positions without a digit.
QString trimBlanks(const QString& text) {
    return text.trimmed();
}

} // namespace

QString delayCommand(const QString& time, TimeUnit unit) {
    const QString word =
        unit == TimeUnit::Seconds ? QStringLiteral("SECS") : QStringLiteral("MINS");
    // For example time " 12" in minutes gives "<<MINS12>>", and a blank field gives "<<MINS>>".
    return QStringLiteral("<<") + word + trimBlanks(time) + QStringLiteral(">>");
}

QString repeatCommand(const QString& count) {
    return QStringLiteral("<<REP") + trimBlanks(count) + QStringLiteral(">>");
}

QString inputBoxCommand(const QString& title) {
    return QStringLiteral("<<INPUT:") + trimBlanks(title) + QStringLiteral(">>");
}

QString executeCommand(const QString& commandLine, const QString& parameters,
                       const QString& startIn) {
    return QStringLiteral("<<EXECUTE:") + commandLine + QStringLiteral("~~") + parameters +
           QStringLiteral("~~") + startIn + QStringLiteral(">>");
}

WaitForWindowResult waitForWindowCommand(const QString& title, const QString& time, TimeUnit unit,
                                         const QString& separator) {
    using Focus = WaitForWindowResult::Focus;
    if (title.isEmpty())
        return {{},
                QStringLiteral("Please specify the title of the window that you would like to "
                               "look for."),
                Focus::Title};
    // The time is checked after trimming, so a masked field showing only blanks is refused; the
    // title check above uses the text as typed.
    if (trimBlanks(time).isEmpty())
        return {{},
                QStringLiteral("Please specify a length of time to wait before timing out."),
                Focus::Time};
    const QString word =
        unit == TimeUnit::Seconds ? QStringLiteral("SECS:") : QStringLiteral("MINS:");
    // For example title "Notepad", separator "|" and 30 in seconds give
    // "<<LOOKFOR:Notepad|SECS:30>>".
    return {QStringLiteral("<<LOOKFOR:") + trimBlanks(title) + separator + word + trimBlanks(time) +
                QStringLiteral(">>"),
            {},
            Focus::None};
}

} // namespace quillet::authoring
