// Prints how long binding the 100 hot-key slots takes from a catalogue of 10,000 records,
// with the catalogue read from disk and with it already parsed.
#include "app/HotKeyBank.h"
#include "catalogue/MacroCatalogue.h"
#include "platform/fake/FakePlatform.h"
#include "runtime/RuntimeFlags.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int Records = 10000;
    constexpr int kModifiers[] = {0x4000, 0x8000, 0x6000, 0xC000};
    QTemporaryDir dir;
    QByteArray text = "[Main]\nEntries=" + QByteArray::number(Records) + "\n";
    // Record n's HotKey ORs kModifiers[n % 4] with 0x41 + n / 4 % 26, so record 5 gets 0x8000 |
    // 0x42 = 0x8042.
    for (int n = 1; n <= Records; ++n) {
        text += "[Macro" + QByteArray::number(n) + "]\nName=Macro number " + QByteArray::number(n) +
                "\nType=4\nHotKey=" + QByteArray::number(kModifiers[n % 4] | (0x41 + n / 4 % 26)) +
                "\nFileName=\nTrigger=\nSpeed=0\n";
    }
    QFile file(dir.filePath(QStringLiteral("macros.ini")));
    // Exits with 1 when the file cannot be opened or is written short.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return 1;
    file.close();

    catalogue::MacroCatalogue catalogue(dir.path() + u'/');
    platform::FakePlatform fake;
    runtime::RuntimeFlags flags;
    // The two callbacks do nothing, so only the binding itself is timed.
    app::HotKeyBank bank(
        fake.hotKeys, fake.keyboard, fake.dialogs, catalogue, flags, [] {}, [](int) {});

    QElapsedTimer clock;
    clock.start();
    bank.bindHotKeySlots();
    // The first call is timed alone, as the one that reads the file. The 20 calls after it are
    // averaged as the parsed case.
    const double cold = clock.nsecsElapsed() / 1e6;
    constexpr int Rounds = 20;
    clock.restart();
    for (int i = 0; i < Rounds; ++i)
        bank.bindHotKeySlots();
    const double warm = clock.nsecsElapsed() / 1e6 / Rounds;
    // The slot count is read from the fake's registrations after all 21 calls.
    std::printf("bindHotKeySlots, %d records (%lld bytes): %.2f ms reading the file, %.2f ms "
                "with it parsed; %lld slots registered\n",
                Records, static_cast<long long>(text.size()), cold, warm,
                static_cast<long long>(fake.hotKeys.registrations().size()));
    return 0;
}
