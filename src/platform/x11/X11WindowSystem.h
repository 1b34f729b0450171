#pragma once

#include "platform/WindowSystem.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

union _XEvent;

namespace quillet::platform {

class X11Connection;

// The top-level windows of an X display. With a window manager that keeps the EWMH
// client lists, these are its managed windows, topmost first, followed by the unmapped
// top-level windows of programs (hidden windows, as other systems list them too); without
// one, the children of the root window, topmost first.
//
// Searches run several times a second, so the list, the titles and the visibility are
// kept from X events (changes of the root's children and properties, and of every
// listed window's state and title): a search over an unchanged desktop costs no request.
//
// The server hands the X id of a closed window to windows created later, often to the
// very next one. A WindowId is therefore the X id with a serial number in the upper 32
// bits (X ids have 29 bits), taken afresh for every window the server creates: every
// window created or destroyed on the display is seen here.
class X11WindowSystem : public WindowSystem {
public:
    // How long setForegroundWindow waits for the window manager to activate the window.
    static constexpr int ActivationWaitMs = 1000;

    explicit X11WindowSystem(X11Connection& connection);
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    QList<TopLevelWindow> topLevelWindows() override;
    WindowId findWindowByTitle(const QString& title) override;
    // Mapped, or iconified by the window manager.
    bool isWindowVisible(WindowId window) override;
    // The window manager's active window, else the top-level window with the input focus.
    WindowId foregroundWindow() override;
    // Asks the window manager to activate the window (as a pager would), and waits until
    // it has, unless the window is hidden; without a window manager the window is raised
    // and given the focus.
    void setForegroundWindow(WindowId window) override;
    // The watch is a selection of the display, owned by a window of this connection: the
    // server gives it up when the process ends, however it ends.
    bool claimTriggerWatch() override;

    // The X id of a window.
    static unsigned long xWindowOf(WindowId window) { return static_cast<std::uint32_t>(window); }

private:
    using XId = unsigned long; // a window's X id; reused by the server

    struct Window {
        QString title;
        bool titleKnown = false;
        bool managed = false; // on the window manager's list
        bool mapped = false;
        bool iconic = false;
        bool stateKnown = false;
        bool listable = true; // not an override-redirect or input-only window
    };

    void handleEvent(_XEvent& event);
    // The identity of the living window xWindow, given when it is first seen. A window
    // that is not tracked gets its destruction reported from then on.
    WindowId identify(XId xWindow);
    // Whether window is the identity of a window that still exists.
    bool isCurrent(WindowId window) const;
    void refreshList();
    Window& track(XId id, bool managed);
    void readState(XId id, Window& window);
    QString readTitle(XId id);
    bool readWindows(unsigned long property, std::vector<XId>& windows);
    bool managerSupportsActivation();
    XId activeWindow();
    // Mapped or iconified, as the server has it now.
    bool shownNow(XId id);
    XId topLevelOf(XId window);

    X11Connection& m_connection;
    int m_handlerId = 0;
    std::vector<XId> m_order;
    std::unordered_map<XId, Window> m_windows;
    bool m_listStale = true;
    bool m_managerList = false; // the list came from the window manager
    std::unordered_map<XId, WindowId> m_identities;
    std::uint64_t m_nextSerial = 1;
    XId m_watchOwner = 0; // the window that holds the trigger watch
    // Atoms.
    unsigned long m_clientList = 0;
    unsigned long m_clientListStacking = 0;
    unsigned long m_activeWindow = 0;
    unsigned long m_supported = 0;
    unsigned long m_supportingCheck = 0;
    unsigned long m_netWmName = 0;
    unsigned long m_utf8String = 0;
    unsigned long m_wmState = 0;
    unsigned long m_triggerWatch = 0;
};

} // namespace quillet::platform
