#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Helpers for tests in a headless GNOME Shell session (scripts/with-gnome): what the
// shell has focused, and weston-terminal windows as other programs' windows.
namespace quillet::testing {

// The title of the window GNOME Shell has focused, empty when none.
QString gnomeFocusedTitle();

// A weston-terminal in raw mode whose shell copies every byte it receives into a file;
// ended (killed) with the object.
class WestonWitness {
public:
    WestonWitness(const QString& title, const QString& file);
    ~WestonWitness();
    WestonWitness(const WestonWitness&) = delete;
    WestonWitness& operator=(const WestonWitness&) = delete;

    // Once the shell has focused it and its shell has set the terminal up; false after
    // 10 s.
    bool waitUntilFocused() const;
    // weston-terminal sends each character beyond ASCII with a zero byte after it (the
    // end of the string it was made into), which is left out here.
    QByteArray received() const;

private:
    QString m_title;
    QString m_file;
    QProcess m_process;
};

} // namespace quillet::testing
