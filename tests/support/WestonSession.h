#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace quillet::testing {

// A headless weston of the test's own: a Wayland compositor that offers none of the
// protocols of the wlroots family (no virtual keyboard, no foreign toplevels) and no
// Xwayland. It lists its windows through its debug extension (weston-debug).
class WestonSession {
public:
    WestonSession();
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // Until its socket accepts clients; false after 10 s, with what weston said in log().
    bool waitUntilReady();
    // base for a client of this compositor alone: no other Wayland or sway session is named.
    QProcessEnvironment clientEnvironment(QProcessEnvironment base) const;
    // Until a top-level window with exactly that title, of process pid, is on the screen;
    // false after 10 s.
    bool waitForWindow(const QString& title, qint64 pid) const;
    QString log();

private:
    QByteArray sceneGraph() const;

    QTemporaryDir m_runtime;
    QProcess m_weston;
};

} // namespace quillet::testing
