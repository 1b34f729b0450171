#include "platform/x11/X11Recorder.h"

#include "journal/JournalFormat.h"
#include "platform/x11/VirtualKeys.h"
#include "platform/x11/X11Connection.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace quillet::platform::x11 {

namespace {

std::vector<int> keyCodesOf(Display* display, std::initializer_list<KeySym> symbols) {
    std::vector<int> codes;
    for (KeySym symbol : symbols) {
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (code != 0)
            codes.push_back(code);
    }
    return codes;
}

// The keys that pressed the Stop button, from their shortcut value. A key without Ctrl or
// Alt pressed the focused button, which Tab and Shift+Tab moved the focus to.
journal::StopChord buttonChord(Display* display, std::uint16_t shortcut) {
    journal::StopChord chord;
    const std::uint8_t virtualKey = shortcut & 0xFF;
    // The keypad's Enter presses a button as Return does.
    const KeySym keypadEnter = virtualKey == 0x0D ? XK_KP_Enter : NoSymbol;
    chord.triggerKeys = keyCodesOf(display, {keysymForVirtualKey(virtualKey), keypadEnter});
    if (shortcut & 0x2000)
        chord.modifierKeys.push_back(keyCodesOf(display, {XK_Shift_L, XK_Shift_R}));
    if (shortcut & 0x4000)
        chord.modifierKeys.push_back(keyCodesOf(display, {XK_Control_L, XK_Control_R}));
    if (shortcut & 0x8000)
        chord.modifierKeys.push_back(keyCodesOf(display, {XK_Alt_L, XK_Alt_R, XK_Meta_L}));
    if (!(shortcut & 0xC000))
        chord.approachKeys = keyCodesOf(display, {XK_Tab, XK_Shift_L, XK_Shift_R});
    return chord;
}

int onScreen(int coordinate) {
    return std::clamp(coordinate, 0, journal::MaxCoordinate);
}

} // namespace

QString recordingFailure(const QString& path, const QString& reason) {
    return QStringLiteral("The journal file \"%1\" cannot be recorded: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString recordTargetProblem(const QString& path) {
    if (path.isEmpty())
        return QStringLiteral("No journal file was given to record into.");
    if (!QFileInfo(path).absoluteDir().exists())
        return recordingFailure(path, QStringLiteral("its folder does not exist"));
    return {};
}

X11Recorder::X11Recorder(X11Connection& control, QObject* parent)
    : QObject(parent), m_control(control), m_context(control) {}

bool X11Recorder::start(const QString& path, bool keyboardOnly, QString* error) {
    *error = recordTargetProblem(path);
    if (!error->isEmpty())
        return false;

    Display* display = m_control.display();
    m_journal = {};
    m_journal.screenWidth = DisplayWidth(display, DefaultScreen(display));
    m_journal.screenHeight = DisplayHeight(display, DefaultScreen(display));
    m_journal.keyboardOnly = keyboardOnly;
    m_stopChord.triggerKeys = keyCodesOf(display, {XK_F12});
    m_stopChord.modifierKeys = {keyCodesOf(display, {XK_Shift_L, XK_Shift_R}),
                                keyCodesOf(display, {XK_Control_L, XK_Control_R})};
    m_path = path;
    m_timed = false;

    if (!keyboardOnly) {
        // Clicks made before the pointer first moves land where it was when recording began.
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x,
                          &y, &mask)) {
            m_journal.events.push_back(
                {journal::InputKind::Motion, 0, 0, onScreen(rootX), onScreen(rootY)});
        }
    }
    QString reason;
    const auto range =
        keyboardOnly ? X11RecordContext::Range::Keys : X11RecordContext::Range::KeysAndPointer;
    if (!m_context.start(
            range, [this](const InterceptedInput& input) { add(input); }, &reason)) {
        *error = recordingFailure(path, reason);
        return false;
    }
    return true;
}

void X11Recorder::add(const InterceptedInput& input) {
    journal::JournalEvent event;
    switch (input.type) {
    case KeyPress:
        event.kind = journal::InputKind::KeyDown;
        break;
    case KeyRelease:
        event.kind = journal::InputKind::KeyUp;
        break;
    case ButtonPress:
        event.kind = journal::InputKind::ButtonDown;
        break;
    case ButtonRelease:
        event.kind = journal::InputKind::ButtonUp;
        break;
    case MotionNotify:
        event.kind = journal::InputKind::Motion;
        break;
    default:
        return;
    }
    const bool isKey =
        event.kind == journal::InputKind::KeyDown || event.kind == journal::InputKind::KeyUp;
    if (m_journal.keyboardOnly && !isKey)
        return;
    if (event.kind == journal::InputKind::Motion) {
        event.x = onScreen(input.rootX);
        event.y = onScreen(input.rootY);
    } else {
        event.code = input.detail;
        if (isKey ? event.code < journal::MinKeyCode : event.code < journal::MinButton)
            return;
    }
    // Idle time before the first event is not kept: a playback starts with it at once.
    // Unsigned subtraction stays right when the server's clock wraps around.
    event.delayMs = m_timed ? input.time - m_lastTime : 0;
    m_timed = true;
    m_lastTime = input.time;
    m_journal.events.push_back(event);
}

bool X11Recorder::stop(QString* error, std::uint16_t stopKeys) {
    if (!m_context.running())
        return true;
    m_context.stop();
    journal::dropEarlierReleases(m_journal.events);
    journal::stripStopChord(m_journal.events, m_stopChord);
    if (stopKeys != 0)
        journal::stripStopChord(m_journal.events, buttonChord(m_control.display(), stopKeys));
    const bool written = journal::writeJournalFile(m_path, m_journal, error);
    m_journal = {};
    return written;
}

} // namespace quillet::platform::x11
