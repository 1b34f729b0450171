/*
 * Sends wl_display.sync requests and runs seen for each answer, queued on m_context. m_pending
 * keeps the callbacks still awaited, so the destructor can destroy them and their answers never
 * reach a destroyed object.
 */
#include "platform/wayland/SyncMarks.h"

#include "platform/wayland/WaylandConnection.h"

#include <wayland-client.h>

namespace quillet::platform {

SyncMarks::SyncMarks(WaylandConnection& connection, QObject* context, std::function<void()> seen)
    : m_connection(connection), m_context(context), m_seen(std::move(seen)) {}

SyncMarks::~SyncMarks() {
    for (wl_callback* mark : m_pending)
        wl_callback_destroy(mark);
}

void SyncMarks::send() {
    // One static listener serves every mark; this goes along as its user data.
    static constexpr wl_callback_listener listener{&SyncMarks::answered};
    wl_callback* mark = wl_display_sync(m_connection.display());
    wl_callback_add_listener(mark, &listener, this);
    m_pending.push_back(mark);
}

// The mark leaves m_pending before it is destroyed, so the destructor never destroys it twice;
// seen runs later from the event loop, outside the Wayland dispatch.
void SyncMarks::answered(void* data, wl_callback* callback, std::uint32_t) {
    auto* marks = static_cast<SyncMarks*>(data);
    std::erase(marks->m_pending, callback);
    wl_callback_destroy(callback);
    QMetaObject::invokeMethod(marks->m_context, marks->m_seen, Qt::QueuedConnection);
}

} // namespace quillet::platform
