#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Log.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quillet::platform {

namespace {

constexpr long kIconicState = 3; // ICCCM WM_STATE
// Titles longer than this many bytes are read cut; searches compare far fewer characters.
constexpr long kTitleLongs = 1024;

// A property of 32-bit items (Xlib hands them as longs); nothing when it is absent or of
// another type.
std::optional<std::vector<unsigned long>>
readLongs(Display* display, ::Window window, Atom property, Atom type, long maxItems = 65536) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::vector<unsigned long>> items;
    if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        actualType == type && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.emplace(longs, longs + (data ? count : 0));
    }
    if (data)
        XFree(data);
    return items;
}

// The events the window list follows, by name for the log.
const char* eventName(int type) {
    switch (type) {
    case MapNotify:
        return "MapNotify";
    case UnmapNotify:
        return "UnmapNotify";
    case CreateNotify:
        return "CreateNotify";
    case ReparentNotify:
        return "ReparentNotify";
    case DestroyNotify:
        return "DestroyNotify";
    case SelectionClear:
        return "SelectionClear";
    default:
        return nullptr;
    }
}

} // namespace

X11WindowSystem::X11WindowSystem(X11Connection& connection) : m_connection(connection) {
    Display* display = m_connection.display();
    m_clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    m_clientListStacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    m_activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    m_supported = XInternAtom(display, "_NET_SUPPORTED", False);
    m_supportingCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    m_netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    m_utf8String = XInternAtom(display, "UTF8_STRING", False);
    m_wmState = XInternAtom(display, "WM_STATE", False);
    m_triggerWatch = XInternAtom(display, "_QUILLET_TRIGGER_WATCH", False);

    // Other parts of the program may listen on the root window through this connection.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, m_connection.root(), &attributes);
    XSelectInput(display, m_connection.root(),
                 attributes.your_event_mask | SubstructureNotifyMask | PropertyChangeMask);
    m_handlerId = m_connection.addHandler([this](XEvent& event) { handleEvent(event); });
}

X11WindowSystem::~X11WindowSystem() {
    m_connection.removeHandler(m_handlerId);
    if (m_watchOwner != 0)
        XDestroyWindow(m_connection.display(), m_watchOwner);
}

WindowId X11WindowSystem::identify(XId xWindow) {
    const auto [entry, added] = m_identities.try_emplace(xWindow);
    if (!added)
        return entry->second;
    entry->second = m_nextSerial++ << 32 | xWindow;
    // A tracked window reports its destruction already; any other is asked to, so that a
    // later window with its X id is told apart even after it moved into a frame.
    if (!m_windows.contains(xWindow)) {
        X11ErrorTrap trap(m_connection.display()); // it may be gone already
        XSelectInput(m_connection.display(), xWindow, StructureNotifyMask);
    }
    return entry->second;
}

bool X11WindowSystem::isCurrent(WindowId window) const {
    const auto found = m_identities.find(xWindowOf(window));
    return found != m_identities.end() && found->second == window;
}

void X11WindowSystem::handleEvent(XEvent& event) {
    const ::Window root = m_connection.root();
    if (const char* name = eventName(event.type))
        qCDebug(x11::lcX11, "%s on window 0x%lx", name, event.xany.window);
    switch (event.type) {
    case PropertyNotify: {
        const XPropertyEvent& property = event.xproperty;
        if (property.window == root) {
            if (property.atom == m_clientList || property.atom == m_clientListStacking ||
                property.atom == m_supportingCheck)
                m_listStale = true;
            return;
        }
        const auto found = m_windows.find(property.window);
        if (found == m_windows.end())
            return;
        if (property.atom == m_netWmName || property.atom == XA_WM_NAME)
            found->second.titleKnown = false;
        else if (property.atom == m_wmState)
            found->second.stateKnown = false;
        return;
    }
    case MapNotify:
    case UnmapNotify: {
        const ::Window window = event.type == MapNotify ? event.xmap.window : event.xunmap.window;
        const ::Window parent = event.type == MapNotify ? event.xmap.event : event.xunmap.event;
        if (const auto found = m_windows.find(window); found != m_windows.end())
            found->second.mapped = event.type == MapNotify;
        // Without a window manager's list, whether a root child is listed does not change
        // here; with one, an unmapped top-level window joins the hidden ones.
        if (parent == root && m_managerList)
            m_listStale = true;
        return;
    }
    case CreateNotify:
        if (event.xcreatewindow.parent == root) {
            identify(event.xcreatewindow.window);
            m_listStale = true;
        }
        return;
    case ReparentNotify:
        m_listStale = true;
        return;
    case DestroyNotify:
        m_identities.erase(event.xdestroywindow.window);
        if (m_windows.erase(event.xdestroywindow.window) > 0 || event.xdestroywindow.event == root)
            m_listStale = true;
        return;
    case SelectionClear:
        // Taken by force: the watch is no longer this process's.
        if (event.xselectionclear.selection == m_triggerWatch &&
            event.xselectionclear.window == m_watchOwner) {
            XDestroyWindow(m_connection.display(), m_watchOwner);
            m_watchOwner = 0;
        }
        return;
    default:
        return;
    }
}

bool X11WindowSystem::readWindows(unsigned long property, std::vector<XId>& windows) {
    auto ids = readLongs(m_connection.display(), m_connection.root(), property, XA_WINDOW);
    if (ids)
        windows.assign(ids->begin(), ids->end());
    return ids.has_value();
}

X11WindowSystem::Window& X11WindowSystem::track(XId id, bool managed) {
    auto [entry, added] = m_windows.try_emplace(id);
    identify(id);
    if (added) {
        // Title, state and map changes of the window arrive as events from now on.
        XSelectInput(m_connection.display(), id, StructureNotifyMask | PropertyChangeMask);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_connection.display(), id, &attributes)) {
            entry->second.listable =
                !attributes.override_redirect && attributes.c_class == InputOutput;
            entry->second.mapped = attributes.map_state != IsUnmapped;
        } else {
            entry->second.listable = false; // already gone
        }
    }
    entry->second.managed = managed;
    return entry->second;
}

void X11WindowSystem::refreshList() {
    m_listStale = false;
    Display* display = m_connection.display();
    const ::Window root = m_connection.root();
    X11ErrorTrap trap(display); // windows may vanish while they are read

    std::vector<XId> managed;
    m_managerList = readWindows(m_clientListStacking, managed);
    if (m_managerList)
        std::reverse(managed.begin(), managed.end()); // topmost first
    else
        m_managerList = readWindows(m_clientList, managed);

    std::vector<XId> rootChildren;
    ::Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children)
        rootChildren.assign(children, children + count);
    if (children)
        XFree(children);
    std::reverse(rootChildren.begin(), rootChildren.end()); // topmost first

    std::vector<XId> order;
    for (const XId id : managed)
        if (track(id, true).listable)
            order.push_back(id);
    for (const XId id : rootChildren) {
        if (std::find(managed.begin(), managed.end(), id) != managed.end())
            continue;
        const Window& window = track(id, false);
        // With a window manager its mapped root children are its frames and panels.
        if (window.listable && !(m_managerList && window.mapped))
            order.push_back(id);
    }
    // Windows no longer listed are forgotten; of their events only the destruction is
    // still wanted.
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (std::find(order.begin(), order.end(), it->first) == order.end() &&
            std::find(rootChildren.begin(), rootChildren.end(), it->first) == rootChildren.end()) {
            XSelectInput(display, it->first, StructureNotifyMask);
            it = m_windows.erase(it);
        } else {
            ++it;
        }
    }
    m_order = std::move(order);
}

QString X11WindowSystem::readTitle(XId id) {
    Display* display = m_connection.display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(display, id, m_netWmName, 0, kTitleLongs, False, m_utf8String, &type,
                           &format, &count, &after, &data) == Success &&
        type == m_utf8String && format == 8 && data) {
        title =
            QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        XFree(data);
        return title;
    }
    if (data)
        XFree(data);

    // WM_NAME: Latin-1, COMPOUND_TEXT (xterm's non-ASCII titles) or UTF8_STRING.
    XTextProperty text{};
    if (!XGetWMName(display, id, &text) || !text.value)
        return title;
    if (text.encoding == XA_STRING) {
        title = QString::fromLatin1(reinterpret_cast<const char*>(text.value),
                                    static_cast<qsizetype>(text.nitems));
    } else {
        char** list = nullptr;
        int items = 0;
        if (Xutf8TextPropertyToTextList(display, &text, &list, &items) >= Success && list) {
            for (int i = 0; i < items; ++i)
                title += QString::fromUtf8(list[i]);
            XFreeStringList(list);
        }
    }
    XFree(text.value);
    return title;
}

void X11WindowSystem::readState(XId id, Window& window) {
    const auto state = readLongs(m_connection.display(), id, m_wmState, m_wmState, 2);
    window.iconic = state && !state->empty() && static_cast<long>(state->front()) == kIconicState;
    window.stateKnown = true;
}

QList<TopLevelWindow> X11WindowSystem::topLevelWindows() {
    if (m_listStale)
        refreshList();
    QList<TopLevelWindow> windows;
    windows.reserve(static_cast<qsizetype>(m_order.size()));
    for (const XId id : m_order) {
        Window& window = m_windows[id];
        if (!window.titleKnown) {
            window.title = readTitle(id);
            window.titleKnown = true;
        }
        if (!window.stateKnown)
            readState(id, window);
        windows.append({identify(id), window.title, window.mapped || window.iconic});
    }
    return windows;
}

WindowId X11WindowSystem::findWindowByTitle(const QString& title) {
    for (const auto& window : topLevelWindows())
        if (window.title == title)
            return window.id;
    return 0;
}

bool X11WindowSystem::isWindowVisible(WindowId window) {
    if (!isCurrent(window))
        return false;
    if (m_listStale)
        refreshList();
    const XId id = xWindowOf(window);
    if (const auto found = m_windows.find(id); found != m_windows.end()) {
        if (!found->second.stateKnown)
            readState(id, found->second);
        return found->second.mapped || found->second.iconic;
    }
    X11ErrorTrap trap(m_connection.display());
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_connection.display(), id, &attributes) &&
           attributes.map_state != IsUnmapped;
}

bool X11WindowSystem::shownNow(XId id) {
    X11ErrorTrap trap(m_connection.display());
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_connection.display(), id, &attributes))
        return false;
    if (attributes.map_state != IsUnmapped)
        return true;
    const auto state = readLongs(m_connection.display(), id, m_wmState, m_wmState, 2);
    return state && !state->empty() && static_cast<long>(state->front()) == kIconicState;
}

X11WindowSystem::XId X11WindowSystem::activeWindow() {
    const auto active =
        readLongs(m_connection.display(), m_connection.root(), m_activeWindow, XA_WINDOW, 1);
    return active && !active->empty() ? active->front() : 0;
}

// The listed window that window belongs to, else its ancestor right below the root.
X11WindowSystem::XId X11WindowSystem::topLevelOf(XId window) {
    if (m_listStale)
        refreshList();
    Display* display = m_connection.display();
    const ::Window root = m_connection.root();
    X11ErrorTrap trap(display);
    while (window != 0 && window != root) {
        if (std::find(m_order.begin(), m_order.end(), window) != m_order.end())
            return window;
        ::Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

WindowId X11WindowSystem::foregroundWindow() {
    if (managerSupportsActivation())
        if (const XId active = activeWindow())
            return identify(active);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_connection.display(), &focus, &revert);
    if (focus == None || focus == PointerRoot)
        return 0;
    const XId topLevel = topLevelOf(focus);
    return topLevel != 0 ? identify(topLevel) : 0;
}

bool X11WindowSystem::managerSupportsActivation() {
    const auto supported =
        readLongs(m_connection.display(), m_connection.root(), m_supported, XA_ATOM);
    return supported &&
           std::find(supported->begin(), supported->end(), m_activeWindow) != supported->end();
}

void X11WindowSystem::setForegroundWindow(WindowId identity) {
    if (!isCurrent(identity))
        return; // gone, or never a window
    const XId window = xWindowOf(identity);
    Display* display = m_connection.display();
    if (!managerSupportsActivation()) {
        X11ErrorTrap trap(display); // a window that is gone or not viewable is left alone
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_activeWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // a request of a pager: taken whatever the time
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, m_connection.root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // The manager does not activate a hidden window, so a wait would only stall the caller
    // for its whole length. Asked of the server: the list kept from events may lag.
    if (!shownNow(window))
        return;
    // Keys typed next must reach that window: wait until the manager has switched.
    const QDeadlineTimer deadline(ActivationWaitMs);
    while (activeWindow() != window && !deadline.hasExpired())
        QThread::msleep(5);
}

bool X11WindowSystem::claimTriggerWatch() {
    if (m_watchOwner != 0)
        return true;
    Display* display = m_connection.display();
    if (XGetSelectionOwner(display, m_triggerWatch) != None)
        return false; // held by a living process; asked again at its next tick
    // An input-only window: no process lists it among the top-level windows.
    const XId owner = XCreateWindow(display, m_connection.root(), -1, -1, 1, 1, 0, CopyFromParent,
                                    InputOnly, CopyFromParent, 0, nullptr);
    // Two processes that both found the watch free must not both take it.
    XGrabServer(display);
    const bool free = XGetSelectionOwner(display, m_triggerWatch) == None;
    if (free)
        XSetSelectionOwner(display, m_triggerWatch, owner, CurrentTime);
    XUngrabServer(display);
    if (!free) {
        XDestroyWindow(display, owner);
        m_connection.flush();
        return false;
    }
    m_connection.flush();
    m_watchOwner = owner;
    return true;
}

} // namespace quillet::platform
