/*
 * Speaks sway's IPC framing over a Unix stream socket. encode builds a frame, take cuts whole
 * frames off the front of m_buffer, and receive fills m_buffer from the socket, shutting it when
 * the bytes stop looking like IPC. request sends a frame and reads until a reply of the same type
 * appears or the timeout passes; runCommand and subscribe build on it. After subscribe, a
 * QSocketNotifier calls readEvents, which emits received() for each whole frame.
 */
#include "platform/wayland/SwayIpc.h"

#include "platform/wayland/WaylandLog.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillet::platform::wayland {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
// 6 magic bytes, a 4-byte length and a 4-byte type: 14 bytes.
constexpr qsizetype kHeaderSize = sizeof kMagic + 2 * sizeof(std::uint32_t);
// Long enough for a busy compositor, short enough not to hang the program when sway stops.
constexpr int kReplyTimeoutMs = 3000;

// memcpy avoids an unaligned read; the word stays in host byte order, as the protocol has it.
std::uint32_t readWord(const QByteArray& buffer, qsizetype at) {
    std::uint32_t word = 0;
    std::memcpy(&word, buffer.constData() + at, sizeof word);
    return word;
}

void appendWord(QByteArray& bytes, std::uint32_t word) {
    bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
}

} // namespace

// Type 0 with payload "nop" gives "i3-ipc", the length 3, the type 0, then "nop": 17 bytes.
QByteArray SwayIpc::encode(std::uint32_t type, const QByteArray& payload) {
    QByteArray bytes(kMagic, sizeof kMagic);
    appendWord(bytes, static_cast<std::uint32_t>(payload.size()));
    appendWord(bytes, type);
    return bytes + payload;
}

// Only the bytes present are compared, so a buffer holding "i3-" is not broken yet, one starting
// with "x" is, and an empty one is not.
bool SwayIpc::broken(const QByteArray& buffer) {
    const QByteArrayView magic(kMagic, sizeof kMagic);
    return !magic.startsWith(QByteArrayView(buffer).first(std::min(buffer.size(), magic.size())));
}

std::optional<SwayIpc::Message> SwayIpc::take(QByteArray& buffer) {
    if (buffer.size() < kHeaderSize || broken(buffer))
        return std::nullopt;
    const std::uint32_t length = readWord(buffer, sizeof kMagic);
    // Compared through 64 bits so a huge declared length cannot wrap; a 16-byte buffer declaring
    // length 3 waits for one more byte.
    if (static_cast<std::uint64_t>(buffer.size() - kHeaderSize) < length)
        return std::nullopt;
    Message message{readWord(buffer, sizeof kMagic + sizeof length),
                    buffer.mid(kHeaderSize, length)};
    // Only this frame is removed; bytes after it stay for the next take.
    buffer.remove(0, kHeaderSize + length);
    return message;
}

std::unique_ptr<SwayIpc> SwayIpc::connectTo(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep room for the terminating zero, which the zeroed address supplies.
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        qCDebug(lcWayland, "sway IPC at %s: %s", name.constData(), std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SwayIpc>(fd);
}

SwayIpc::SwayIpc(int fd, QObject* parent) : QObject(parent), m_fd(fd) {}

// The notifier goes before the descriptor it watches is closed.
SwayIpc::~SwayIpc() {
    m_notifier.reset();
    ::close(m_fd);
}

bool SwayIpc::receive(int timeoutMs) {
    pollfd readable{m_fd, POLLIN, 0};
    // Nothing ready is a failure only when the caller waited; with 0, as readEvents calls it, it
    // is not.
    if (::poll(&readable, 1, timeoutMs) <= 0)
        return timeoutMs == 0;
    char chunk[16384];
    // MSG_DONTWAIT keeps a readiness that turns out false from blocking.
    const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got > 0)
        m_buffer.append(chunk, got);
    // The socket is shut down, not closed, so m_fd stays valid until the destructor.
    if (broken(m_buffer)) {
        qCDebug(lcWayland, "sway IPC: the stream is no IPC stream; the connection is closed");
        ::shutdown(m_fd, SHUT_RDWR);
        return false;
    }
    // got == 0 is the end of the stream: sway closed the connection.
    return got > 0 || (got < 0 && (errno == EAGAIN || errno == EINTR));
}

std::optional<QJsonDocument> SwayIpc::request(std::uint32_t type, const QByteArray& payload) {
    const QByteArray message = encode(type, payload);
    // send may write only part; the loop resends the rest, retries after EINTR, and MSG_NOSIGNAL
    // turns a closed socket into EPIPE instead of SIGPIPE.
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t wrote = ::send(m_fd, message.constData() + sent,
                                     static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno != EINTR) {
            qCDebug(lcWayland, "sway IPC: %s", std::strerror(errno));
            return std::nullopt;
        }
        sent += std::max<ssize_t>(wrote, 0);
    }
    const QDeadlineTimer deadline(kReplyTimeoutMs);
    for (;;) {
        // A frame of another type at the front, such as a late earlier reply, is taken off and
        // dropped.
        if (auto reply = take(m_buffer); reply && reply->type == type)
            return QJsonDocument::fromJson(reply->payload);
        // Each wait is bounded by the time left, so the whole request never exceeds
        // kReplyTimeoutMs.
        if (deadline.hasExpired() || !receive(static_cast<int>(deadline.remainingTime())))
            break;
    }
    qCDebug(lcWayland, "sway IPC gave no answer to message type %u", type);
    return std::nullopt;
}

bool SwayIpc::runCommand(const QString& command) {
    const auto reply = request(RunCommand, command.toUtf8());
    if (!reply)
        return false;
    // One result per command of the line; this program sends one command at a time.
    const QJsonObject result = reply->array().first().toObject();
    if (result.value(QLatin1String("success")).toBool())
        return true;
    qCDebug(lcWayland, "sway refused \"%s\": %s", qPrintable(command),
            qPrintable(result.value(QLatin1String("error")).toString()));
    return false;
}

// The subscribe reply is read synchronously by request, before the notifier exists.
bool SwayIpc::subscribe(const QStringList& events) {
    const auto reply =
        request(Subscribe, QJsonDocument(QJsonArray::fromStringList(events)).toJson());
    if (!reply || !reply->object().value(QLatin1String("success")).toBool())
        return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SwayIpc::readEvents);
    // Events that came with the reply.
    readEvents();
    return true;
}

void SwayIpc::readEvents() {
    // Once the connection is seen closed the notifier is disabled, so receive is not tried again.
    if (m_notifier->isEnabled() && !receive(0)) {
        qCDebug(lcWayland, "sway closed its IPC connection");
        m_notifier->setEnabled(false);
    }
    // A payload that is not a JSON object arrives as an empty object.
    while (auto message = take(m_buffer))
        emit received(message->type, QJsonDocument::fromJson(message->payload).object());
}

} // namespace quillet::platform::wayland
