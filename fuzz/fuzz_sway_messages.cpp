// Bytes as they come from sway's IPC socket, in chunks of any size, and texts as sway's
// configuration, checked for what must hold whatever the input:
// - the messages taken off the stream, encoded again, are the stream's start, and a
//   stream that does not start with the magic yields nothing and is found broken;
// - a configuration (with includes answered from the input itself) is read to its end,
//   and a combination it binds verbatim is found.
#include "platform/wayland/SwayBindings.h"
#include "platform/wayland/SwayIpc.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

using namespace quillet::platform::wayland;

namespace {

void checkStream(FuzzedDataProvider& data) {
    const QByteArray stream = QByteArray::fromStdString(data.ConsumeRandomLengthString(4096));
    QByteArray buffer;
    QByteArray taken;
    qsizetype fed = 0;
    while (fed < stream.size() && !SwayIpc::broken(buffer)) {
        const qsizetype chunk = data.ConsumeIntegralInRange<qsizetype>(1, stream.size() - fed);
        buffer += stream.mid(fed, chunk);
        fed += chunk;
        while (const auto message = SwayIpc::take(buffer))
            taken += SwayIpc::encode(message->type, message->payload);
    }
    if (!stream.startsWith(taken))
        std::abort();
    const QByteArray magic("i3-ipc");
    if (!stream.startsWith(magic) &&
        (!taken.isEmpty() || (!magic.startsWith(stream) && !SwayIpc::broken(buffer))))
        std::abort();
}

void checkConfig(FuzzedDataProvider& data) {
    const QString config = QString::fromStdString(data.ConsumeRandomLengthString(2048));
    const QString included = QString::fromStdString(data.ConsumeRandomLengthString(1024));
    const auto include = [&included](const QString&) { return included; };
    configBinds(config, QStringLiteral("Ctrl+Mod1+k"), include);
    // The same text after a plain binding of the combination: found, unless a block the
    // text leaves open (a mode) swallows it.
    const QString bound = config + QStringLiteral("\nbindsym Ctrl+Mod1+k kill\n");
    if (!config.contains(u'{') && !config.contains(u'\\') && !configBinds(bound, "Ctrl+Mod1+k"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool())
        checkStream(data);
    else
        checkConfig(data);
    return 0;
}
