#pragma once

#include "platform/Desktop.h"
#include "platform/DesktopShell.h"
#include "platform/wayland/GnomeHotKeys.h"
#include "platform/wayland/GnomeJournal.h"
#include "platform/wayland/GnomeKeyboard.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "platform/wayland/GnomeWindowSystem.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillet::platform {

// Where a GNOME session's hot keys come from: the grabs of Quillet's GNOME Shell extension
// while it runs (GNOME 43 and 44); else the desktop portal's GlobalShortcuts interface
// where the session bus offers it (GNOME 48 and later); else the extension's grabs, which
// refuse every combination while it does not run. The extension comes first because the
// portal may offer the interface through another desktop's back end that binds nothing
// for GNOME (the portal of Debian 12 takes any installed one).
enum class GnomeHotKeyRoute { ShellExtension, Portal };
GnomeHotKeyRoute gnomeHotKeyRoute(bool extensionRuns,
                                  std::optional<unsigned> shortcutPortalVersion);

// Every service of a GNOME session on Wayland: typing through mutter's remote-desktop
// session, the windows through Quillet's GNOME Shell extension, the hot keys through the
// shortcut portal or the extension, the journal through the session and the extension.
class GnomeDesktop : public Desktop {
public:
    // Whether mutter's remote-desktop service is on the session bus, asked before Qt
    // starts; why tells what is missing.
    static bool reachable(QString* why);
    // nullptr, with error telling why, when the desktop cannot be used.
    static std::unique_ptr<GnomeDesktop> open(QString* error);
    explicit GnomeDesktop(std::unique_ptr<GnomeKeyboard> keyboard);

    // While the extension does not run, the user is told what is missing and asked
    // whether it is to be enabled (the first time only).
    Platform platform(Dialogs& dialogs) override;

    wayland::GnomeShellExtension& extension() { return m_extension; }
    GnomeKeyboard& keyboard() { return *m_keyboard; }
    GnomeJournal& journal() { return m_journal; }

    // Asks the user whether to enable the extension, and does so on Yes; false when it
    // still does not run afterwards, which the user is told.
    bool offerExtension(Dialogs& dialogs);

    // Hot keys that come through the portal need no extension.
    static QString enableQuestion(bool hotKeysThroughPortal = false);
    static QString notEnabledMessage(const QString& why);

private:
    std::unique_ptr<GnomeKeyboard> m_keyboard;
    wayland::GnomeShellExtension m_extension;
    DesktopShell m_shell;
    GnomeWindowSystem m_windows;
    std::optional<unsigned> m_shortcutPortalVersion;
    std::unique_ptr<HotKeys> m_hotKeys; // chosen once the extension was offered
    GnomeJournal m_journal;
    bool m_offered = false;
};

} // namespace quillet::platform
