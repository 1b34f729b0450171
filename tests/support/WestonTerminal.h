#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace quillet::platform {
class WindowSystem;
}

// weston-terminal windows as other programs' windows, on the desktops where foot does not
// run (KWin's virtual output, mutter).
namespace quillet::testing {

// A weston-terminal whose title is title and whose shell is script (sh text), run with
// the terminal's title already set; ended (killed) with the object.
class WestonTerminal {
public:
    explicit WestonTerminal(const QString& title,
                            const QString& script = QStringLiteral("exec sleep 600"));
    ~WestonTerminal();
    WestonTerminal(const WestonTerminal&) = delete;
    WestonTerminal& operator=(const WestonTerminal&) = delete;

    const QString& title() const { return m_title; }
    // Sets a new title, as the program in it would; false when its terminal device is not
    // known yet.
    bool retitle(const QString& title);
    // Ends the terminal now.
    void close();

private:
    QString m_title;
    QTemporaryDir m_dir;
    QProcess m_process;
};

// Until windows lists a window with exactly that title (or, shown false, lists none);
// false after 10 s.
bool waitUntilListed(platform::WindowSystem& windows, const QString& title, bool shown = true);

// A weston-terminal in raw mode whose shell copies every byte it receives into a file.
class WestonWitness {
public:
    WestonWitness(const QString& title, const QString& file);

    const QString& title() const { return m_title; }
    // Whether its shell has set the terminal up.
    bool started() const;
    // Once windows shows it active (it is made so) and its shell has set the terminal up;
    // false after 10 s.
    bool waitUntilFocused(platform::WindowSystem& windows) const;
    // weston-terminal sends a zero byte after each character beyond ASCII (the end of the
    // string it was made into), which is left out here.
    QByteArray received() const;

private:
    QString m_title;
    QString m_file;
    WestonTerminal m_terminal;
};

} // namespace quillet::testing
