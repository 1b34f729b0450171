// Types into fresh foot terminals in a sway session and prints, for each typist, the
// characters per second until the last one had arrived and how many were lost or
// changed: the keystroke synthesizer on the Wayland keyboard (one character a call, as
// scripts type) and wtype, with the same 5,000 mixed characters (mostly ASCII, some the
// US layout lacks). First, before this program has a keyboard, twelve short texts with
// wtype, one call each, as a tool that makes a keyboard for each text types them; then
// the same with the synthesizer.
// Run it in a sway session: bench/wayland_typing.sh.

#include "FreshWitnesses.h"
#include "TypingFigures.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "support/TypedText.h"
#include "support/WaylandTestDesk.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <vector>

using namespace quillet;
using bench::Figures;

namespace {

constexpr int kLength = 5000;

// The text as an argument, as a user types it at a prompt.
void wtype(const QString& text) {
    QProcess process;
    process.start(QStringLiteral("wtype"), {QStringLiteral("--"), text});
    process.waitForFinished(600000);
}

} // namespace

int main(int argc, char** argv) {
    bench::useUtf8();
    QCoreApplication app(argc, argv);
    bench::FreshWitnesses<testing::FootWitness> foot(&testing::FootWitness::waitUntilFocused);

    std::printf("12 calls of \"héllo €N|\", each typed by a keyboard made for it:\n");
    bench::printLosses("wtype", foot.typeShortCalls(QStringLiteral("Wtype short"), &wtype));

    const auto connection = bench::openOrSay(&platform::WaylandConnection::open);
    if (!connection)
        return 1;
    platform::WaylandKeyboard keyboard(*connection);
    const auto ours = [&keyboard](const QString& text) { testing::typeAsScripts(keyboard, text); };
    bench::printLosses("WaylandKeyboard + SendKey",
                       foot.typeShortCalls(QStringLiteral("Ours short"), ours),
                       " (one keyboard throughout)");

    const QString mixed = bench::mixedText(kLength);
    std::printf("mixed text, %lld characters (%lld bytes) into foot (ours: median of 3):\n",
                static_cast<long long>(mixed.size()),
                static_cast<long long>(mixed.toUtf8().size()));
    std::vector<Figures> rounds;
    for (int round = 0; round < 3; ++round)
        rounds.push_back(foot.timeTyping(QStringLiteral("Ours mixed %1").arg(round), mixed, ours));
    const Figures oursMixed = bench::medianRate(rounds);
    const Figures wtypeMixed = foot.timeTyping(QStringLiteral("Wtype mixed"), mixed, &wtype);
    bench::print("WaylandKeyboard + SendKey", oursMixed);
    bench::print("wtype", wtypeMixed);
    std::printf("  rate against wtype: %.1f; keymaps sent: %d\n",
                wtypeMixed.perSecond > 0 ? oursMixed.perSecond / wtypeMixed.perSecond : 0.0,
                keyboard.keymapChanges());
    return 0;
}
