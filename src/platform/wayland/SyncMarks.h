#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

struct wl_callback;

namespace quillet::platform {

class WaylandConnection;

// Marks in the stream of requests to the compositor: each one it answers once it has
// handled everything sent before the mark, and seen runs then, from the event loop (a
// roundtrip made elsewhere may read the answer in the middle of other work). Answers still
// due are dropped with the object.
class SyncMarks {
public:
    SyncMarks(WaylandConnection& connection, QObject* context, std::function<void()> seen);
    ~SyncMarks();
    SyncMarks(const SyncMarks&) = delete;
    SyncMarks& operator=(const SyncMarks&) = delete;

    // Adds a mark; it goes out with the next flush.
    void send();

private:
    static void answered(void* data, wl_callback* callback, std::uint32_t);

    WaylandConnection& m_connection;
    QObject* m_context;
    std::function<void()> m_seen;
    std::vector<wl_callback*> m_pending; // sent, not yet answered
};

} // namespace quillet::platform
