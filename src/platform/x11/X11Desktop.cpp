#include "platform/x11/X11Desktop.h"

namespace quillet::platform {

std::unique_ptr<X11Desktop> X11Desktop::open(const QByteArray& display, QString* error) {
    auto connection = X11Connection::open(display, error);
    if (!connection)
        return nullptr;
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(connection)));
}

X11Desktop::X11Desktop(std::unique_ptr<X11Connection> connection)
    : m_connection(std::move(connection)), m_keyboard(*m_connection), m_windows(*m_connection) {}

} // namespace quillet::platform
