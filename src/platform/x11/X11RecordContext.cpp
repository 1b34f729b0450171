#include "platform/x11/X11RecordContext.h"

#include "platform/x11/X11Connection.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <cstring>
#include <poll.h>

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

namespace quillet::platform::x11 {

namespace {

// Offsets of the fields of a key, button or motion event in its 32-byte wire form.
constexpr size_t TimeOffset = 4;
constexpr size_t RootXOffset = 20;
constexpr size_t RootYOffset = 22;
constexpr size_t WireEventSize = 32;

std::uint32_t wire32(const unsigned char* bytes, bool swapped) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return swapped ? __builtin_bswap32(value) : value;
}

int wire16(const unsigned char* bytes, bool swapped) {
    std::uint16_t value;
    std::memcpy(&value, bytes, sizeof value);
    if (swapped)
        value = __builtin_bswap16(value);
    return static_cast<std::int16_t>(value);
}

// How long stop() waits for the server to confirm the end of the data; the server
// answers at once, the limit only keeps a broken connection from hanging us.
constexpr int EndOfDataWaitMs = 2000;

} // namespace

struct RecordCallback {
    static void received(XPointer self, XRecordInterceptData* data) {
        reinterpret_cast<X11RecordContext*>(self)->take(data);
    }
};

X11RecordContext::X11RecordContext(X11Connection& control, QObject* parent)
    : QObject(parent), m_control(control) {}

X11RecordContext::~X11RecordContext() {
    // The owner is going away: nothing is handed over any more.
    m_handler = nullptr;
    stop();
}

bool X11RecordContext::start(Range range, InputHandler handler, QString* error) {
    stop();
    Display* control = m_control.display();
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) {
        *error = QStringLiteral("the X server has no RECORD extension");
        return false;
    }
    m_data = X11Connection::open(QByteArray(DisplayString(control)), error);
    if (!m_data)
        return false;

    XRecordRange* ranges = XRecordAllocRange();
    if (!ranges) {
        m_data.reset();
        *error = QStringLiteral("out of memory");
        return false;
    }
    ranges->device_events.first = KeyPress;
    ranges->device_events.last = range == Range::Keys ? KeyRelease : MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    m_context = XRecordCreateContext(control, 0, &clients, 1, &ranges, 1);
    XFree(ranges);
    // The context must exist on the server before the other connection enables it.
    m_control.sync();
    if (!m_context || m_control.takeErrorCode() != 0) {
        m_context = 0;
        m_data.reset();
        *error = QStringLiteral("the X server refused to record input");
        return false;
    }
    m_handler = std::move(handler);
    m_delivering = false;
    m_ended = false;
    if (!XRecordEnableContextAsync(m_data->display(), m_context, &RecordCallback::received,
                                   reinterpret_cast<XPointer>(this))) {
        XRecordFreeContext(control, m_context);
        m_context = 0;
        m_data.reset();
        *error = QStringLiteral("the X server refused to record input");
        return false;
    }
    m_data->flush();
    return true;
}

void X11RecordContext::stop() {
    if (!m_context)
        return;
    Display* control = m_control.display();
    XRecordDisableContext(control, m_context);
    m_control.sync();
    drainUntilEnd();
    XRecordFreeContext(control, m_context);
    m_control.flush();
    m_context = 0;
    m_data.reset();
    m_delivering = false;
    dispatchPending();
    m_handler = nullptr;
}

void X11RecordContext::drainUntilEnd() {
    const QDeadlineTimer deadline(EndOfDataWaitMs);
    const int fd = ConnectionNumber(m_data->display());
    while (!m_ended && !deadline.hasExpired()) {
        XRecordProcessReplies(m_data->display());
        if (m_ended)
            break;
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(deadline.remainingTime()));
    }
}

// Runs inside Xlib's reading: it only keeps the input and leaves the handling to the
// event loop, where the handler may do anything, stop this context included.
void X11RecordContext::take(void* raw) {
    auto* data = static_cast<XRecordInterceptData*>(raw);
    switch (data->category) {
    case XRecordStartOfData:
        if (!m_delivering) {
            m_delivering = true;
            QMetaObject::invokeMethod(this, &X11RecordContext::deliveryBegun, Qt::QueuedConnection);
        }
        break;
    case XRecordEndOfData:
        m_ended = true;
        break;
    case XRecordFromServer:
        if (data->data && data->data_len * 4 >= WireEventSize) {
            const unsigned char* wire = data->data;
            const bool swapped = data->client_swapped;
            InterceptedInput input;
            input.type = wire[0] & 0x7f;
            input.detail = wire[1];
            input.time = wire32(wire + TimeOffset, swapped);
            input.rootX = wire16(wire + RootXOffset, swapped);
            input.rootY = wire16(wire + RootYOffset, swapped);
            m_pending.push_back(input);
            if (!m_dispatchQueued) {
                m_dispatchQueued = true;
                QMetaObject::invokeMethod(this, &X11RecordContext::dispatchPending,
                                          Qt::QueuedConnection);
            }
        }
        break;
    default:
        break;
    }
    XRecordFreeData(data);
}

void X11RecordContext::dispatchPending() {
    m_dispatchQueued = false;
    std::vector<InterceptedInput> inputs;
    inputs.swap(m_pending);
    QPointer<X11RecordContext> alive(this);
    for (const InterceptedInput& input : inputs) {
        if (!alive || !m_handler)
            return;
        const InputHandler handler = m_handler;
        handler(input);
    }
}

} // namespace quillet::platform::x11
