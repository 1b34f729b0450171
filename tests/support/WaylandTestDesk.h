#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>

// Helpers for tests in a sway session (scripts/with-wayland): swaymsg as the user and
// foot terminals as other programs' windows.
namespace quillet::testing {

// Runs swaymsg with arguments to its end; its output.
QByteArray swaymsg(const QStringList& arguments);

// sway's node of the window it has focused (name, app_id, type "con" or "floating_con"),
// empty when none.
QJsonObject focusedWindow();

// The title of the window sway has focused, empty when none.
QString focusedTitle();

// Removes sway's binding of the combination (as bindsym names it); false when sway
// holds none, which it answers with an error.
bool dropBinding(const QString& combination);

// Whether sway shows a window with exactly that title now.
bool isShown(const QString& title);

// Until sway shows a window with exactly that title; false after 10 s.
bool waitUntilShown(const QString& title);

// Focuses the window with exactly that title, as the user would.
void focus(const QString& title);

// A foot terminal with a title running command, ended (killed) with the object.
class Foot {
public:
    explicit Foot(const QString& title, const QString& command = QStringLiteral("sleep 600"));
    ~Foot();
    Foot(const Foot&) = delete;
    Foot& operator=(const Foot&) = delete;

    // Until sway shows it; false after 10 s.
    bool waitUntilShown() const;
    // Stops foot as a busy or hung program stands still: the events sent to it wait
    // unread until it goes on.
    void stop() { ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP); }
    void resume() { ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT); }

private:
    QProcess m_process;
    QString m_title;
};

// A foot terminal in raw mode whose shell copies every byte it receives into a file.
// With reportsMouse, foot reports the clicks and wheel steps in it as the xterm SGR mouse
// mode writes them ("ESC [ < button ; column ; row M" for a press, "m" for a release).
class FootWitness {
public:
    FootWitness(const QString& title, const QString& file, bool reportsMouse = false);

    // Once sway shows it focused and its shell has set the terminal up.
    bool waitUntilFocused() const;
    void stop() { m_foot.stop(); }
    void resume() { m_foot.resume(); }
    QByteArray received() const;

private:
    QString m_title;
    QString m_file;
    Foot m_foot;
};

} // namespace quillet::testing
