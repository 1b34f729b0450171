#pragma once

#include <QString>

namespace quillet::authoring {

// The script commands the step dialogs compose. Numbers come from three-digit masked
// fields, whose text is taken without leading and trailing blanks; an empty field gives
// an empty number.

enum class TimeUnit { Seconds, Minutes };

// "<<SECS" + time + ">>" or "<<MINS" + time + ">>".
QString delayCommand(const QString& time, TimeUnit unit);
// "<<REP" + count + ">>".
QString repeatCommand(const QString& count);
// "<<INPUT:" + title + ">>", the title without leading and trailing blanks.
QString inputBoxCommand(const QString& title);
// "<<EXECUTE:" + command line + "~~" + parameters + "~~" + folder + ">>", each as typed.
QString executeCommand(const QString& commandLine, const QString& parameters,
                       const QString& startIn);

// The wait-for-window command, or the message that refuses the fields.
struct WaitForWindowResult {
    QString command; // empty when refused
    QString message;
    enum class Focus { None, Title, Time } focus = Focus::None;
};
// The title is checked as typed (blanks pass); the time must hold a digit. Title and time
// go into the command without leading and trailing blanks, the separator between them.
WaitForWindowResult waitForWindowCommand(const QString& title, const QString& time, TimeUnit unit,
                                         const QString& separator);

} // namespace quillet::authoring
