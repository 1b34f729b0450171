#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace quillet::platform::wayland {

// Quillet's GNOME Shell extension (share/gnome-shell/extensions), as seen from the
// program over the session bus: GNOME gives programs no window list and no keys for the
// whole desktop, the shell that runs the extension has both.
class GnomeShellExtension : public QObject {
    Q_OBJECT
public:
    static constexpr const char* Uuid = "quillet@quillet.velmora.com";

    struct Window {
        std::uint64_t id = 0; // mutter's, never given to another window
        QString title;
        QString appId;
        bool visible = false; // not minimized
        bool focused = false;
    };

    explicit GnomeShellExtension(QDBusConnection bus, QObject* parent = nullptr);

    // Whether the extension runs in the shell now.
    bool available() const;
    // The windows, topmost first; nullopt when the extension does not answer.
    std::optional<QList<Window>> windows();
    // Asks the shell to bring the window to the front; false when it has no such window.
    bool activate(std::uint64_t id);
    // Clutter's modifier bits, as the shell sees them on the seat now.
    static constexpr std::uint32_t ShiftMask = 1u << 0;
    static constexpr std::uint32_t ControlMask = 1u << 2;
    static constexpr std::uint32_t AltMask = 1u << 3;
    static constexpr std::uint32_t SuperMask = (1u << 6) | (1u << 26); // Mod4, Super
    // The modifiers held on any keyboard of the seat (mutter applies them to the keys of
    // every keyboard); nullopt when the extension does not answer.
    std::optional<std::uint32_t> modifiers();
    // The keyboard layout the user switched to, as its group in the keymap; nullopt when
    // the extension does not answer. Asked again only after the extension has said that
    // the user switched.
    std::optional<std::uint32_t> layoutGroup();
    // Takes the accelerator ("<Control><Alt>k") for the whole desktop: the action that
    // reports it, 0 when the shell or another program holds it.
    std::uint32_t grab(const QString& accelerator);
    void ungrab(std::uint32_t action);

    // Asks GNOME Shell to enable the extension (for good, as the Extensions application
    // does); empty when the shell did, else why not. The extension runs a moment later.
    static QString enable(const QDBusConnection& bus = QDBusConnection::sessionBus());
    // The opposite, for tests.
    static QString disable(const QDBusConnection& bus = QDBusConnection::sessionBus());

    // What the user is told while the extension does not run.
    static QString missingMessage(bool hotKeysElsewhere = false);

signals:
    // The extension has come onto the bus (the shell enabled it).
    void started();
    // A window came, went, changed its title, state or place in the stack, or the focus
    // moved; or the extension came or went.
    void windowsChanged();
    void acceleratorActivated(std::uint32_t action);

private slots:
    void changed() { emit windowsChanged(); }
    void layoutChanged() { m_layoutGroup.reset(); }
    void activated(uint action) { emit acceleratorActivated(action); }

private:
    QDBusMessage call(const QString& method, const QVariantList& arguments = {});
    std::optional<std::uint32_t> number(const QString& method);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    std::optional<std::uint32_t> m_layoutGroup;
};

} // namespace quillet::platform::wayland
