#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Helpers for tests in a headless GNOME Shell session (scripts/with-gnome): the shell's
// windows and focus as the user sees them, and weston-terminal windows as other
// programs' windows.
namespace quillet::testing {

// The title of the window GNOME Shell has focused, empty when none.
QString gnomeFocusedTitle();
// The titles of the shell's windows.
QStringList gnomeTitles();
// Focuses the window with exactly that title, as the user would.
void gnomeFocus(const QString& title);
// Switches to the keyboard layout of that input source (scripts/with-gnome sets two), as
// the user would in the top bar.
void gnomeSwitchInputSource(unsigned index);

// A weston-terminal running command (sh), whose window takes title; ended (killed) with
// the object.
class WestonTerminal {
public:
    explicit WestonTerminal(const QString& title,
                            const QString& command = QStringLiteral("exec sleep 600"));
    ~WestonTerminal();
    WestonTerminal(const WestonTerminal&) = delete;
    WestonTerminal& operator=(const WestonTerminal&) = delete;

    // Until the shell shows it; false after 10 s.
    bool waitUntilShown() const;

private:
    QString m_title;
    QTemporaryDir m_dir;
    QProcess m_process;
};

// A weston-terminal in raw mode whose shell copies every byte it receives into a file.
class WestonWitness {
public:
    WestonWitness(const QString& title, const QString& file);

    // Once the shell has focused it and its shell has set the terminal up; false after
    // 10 s.
    bool waitUntilFocused() const;
    // weston-terminal sends each character beyond ASCII with a zero byte after it (the
    // end of the string it was made into), which is left out here.
    QByteArray received() const;

private:
    QString m_title;
    QString m_file;
    WestonTerminal m_terminal;
};

} // namespace quillet::testing
