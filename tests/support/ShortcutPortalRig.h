#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real desktop portal (xdg-desktop-portal) on a session bus of its own, with a test
// back end for its global shortcuts (ShortcutPortalBackend.cpp) standing for the desktop.
// Needs no display; everything ends with the object.
namespace quillet::testing {

class ShortcutPortalRig {
public:
    ShortcutPortalRig();
    ~ShortcutPortalRig();
    ShortcutPortalRig(const ShortcutPortalRig&) = delete;
    ShortcutPortalRig& operator=(const ShortcutPortalRig&) = delete;

    // Empty once the portal answers; else what went wrong.
    const QString& error() const { return m_error; }
    // A connection of the test's own to the bus.
    QDBusConnection bus() const;

    // The triggers the desktop holds for the sessions, sorted.
    QStringList held() const;
    // The user presses a trigger; false when no session holds it.
    bool press(const QString& trigger) const;
    // The user clears a trigger in the desktop's settings.
    void clear(const QString& trigger) const;
    // Another program holds the trigger from now on.
    void holdElsewhere(const QString& trigger) const;
    // The user declines the next binding.
    void declineNext() const;
    // The user takes their time: bindings are answered at releaseAnswers().
    void keepAnswers() const;
    void releaseAnswers() const;
    // The desktop ends every session.
    void endSessions() const;
    // How often a session was bound, that is how often the user was asked.
    int binds() const;

private:
    bool start(QProcess& process, const QString& program, const QStringList& arguments,
               const QString& name);
    QDBusMessage control(const QString& method, const QVariantList& arguments = {}) const;

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_backend;
    QProcess m_portal;
    QString m_address;
    QString m_connection;
    QString m_error;
};

} // namespace quillet::testing
