// Types into fresh weston-terminals in a headless GNOME Shell session and prints the
// characters per second until the last one had arrived and how many were lost or
// changed: the keystroke synthesizer on the keyboard of the GNOME desktop as the
// program assembles it (one character a call, as scripts type), with 5,000 mixed
// characters (mostly ASCII, some on the AltGr levels of
// the session's layout; those no key of it has are left out, since they are an error on
// GNOME). First twelve short texts, each typed by a keyboard opened for it, as a program
// started for one macro types them.
// Run it in a GNOME session: bench/gnome_typing.sh, which also prints wtype on sway.

#include "FreshWitnesses.h"
#include "TypingFigures.h"
#include "platform/RuntimeError.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/wayland/GnomeDesktop.h"
#include "support/GnomeTestDesk.h"
#include "support/TypedText.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdio>
#include <memory>
#include <vector>

using namespace quillet;
using bench::Figures;

namespace {

constexpr int kLength = 5000;

} // namespace

int main(int argc, char** argv) {
    bench::useUtf8();
    QCoreApplication app(argc, argv);
    bench::FreshWitnesses<testing::WestonWitness> terminals(
        [](const testing::WestonWitness& witness) { return testing::waitUntilFocused(witness); });
    platform::FakeDialogs dialogs; // the extension runs: nothing is asked

    bool opened = true;
    // The desktop as the program assembles it (its keyboard asks the shell for the layout).
    const auto openDesktop = [] { return bench::openOrSay(&platform::GnomeDesktop::open); };
    const auto freshKeyboard = [&](const QString& text) {
        const auto desktop = openDesktop();
        opened = opened && desktop;
        if (desktop)
            testing::typeAsScripts(desktop->platform(dialogs).keyboard, text);
    };
    const Figures shortCalls =
        terminals.typeShortCalls(QStringLiteral("Short calls"), freshKeyboard);
    if (!opened)
        return 1;
    std::printf("12 calls of \"héllo €N|\", each typed by a keyboard opened for it:\n");
    bench::printLosses("GnomeKeyboard + SendKey", shortCalls);

    const auto desktop = openDesktop();
    if (!desktop)
        return 1;
    platform::Keyboard& keyboard = desktop->platform(dialogs).keyboard;
    QString mixed = bench::mixedText(kLength);
    // What the layout lacks is left out.
    QString lacking;
    for (const QChar ch : QSet<QChar>(mixed.begin(), mixed.end())) {
        try {
            keyboard.keyForCharacter(ch.unicode());
        } catch (const RuntimeError&) {
            lacking += ch;
        }
    }
    mixed.removeIf([&lacking](QChar ch) { return lacking.contains(ch); });
    std::printf("mixed text, %lld characters (%lld bytes; without \"%s\", which the layout "
                "lacks) into weston-terminal (median of 3):\n",
                static_cast<long long>(mixed.size()), static_cast<long long>(mixed.toUtf8().size()),
                qPrintable(lacking));
    const auto ours = [&keyboard](const QString& text) { testing::typeAsScripts(keyboard, text); };
    std::vector<Figures> rounds;
    for (int round = 0; round < 3; ++round)
        rounds.push_back(terminals.timeTyping(QStringLiteral("Mixed %1").arg(round), mixed, ours));
    bench::print("GnomeKeyboard + SendKey", bench::medianRate(rounds));
    return 0;
}
