// Types 5,000 mixed characters that the US layout with AltGr has (mostly ASCII, with é,
// ü, ß, € and the like on the AltGr level) and prints the characters per second until the
// last one had arrived and how many were lost or changed. In a KWin session
// (scripts/with-kwin) the keystroke synthesizer types them on the KDE keyboard into
// weston-terminal, one character a call as scripts type; in a sway session
// (scripts/with-wayland) wtype types the same text into foot, as the common yardstick.
// Run both: bench/kde_typing.sh.

#include "FreshWitnesses.h"
#include "TypingFigures.h"
#include "platform/wayland/KdeDesktop.h"
#include "platform/wayland/KdeLayoutKeys.h"
#include "support/TypedText.h"
#include "support/WaylandTestDesk.h"
#include "support/WestonTerminal.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <vector>
#include <xkbcommon/xkbcommon.h>

using namespace quillet;
using bench::Figures;

namespace {

constexpr int kLength = 5000;

// The benchmark's mixed text without the characters the layout lacks.
QString typableText() {
    xkb_rule_names names{"evdev", "pc105", "us", "altgr-intl", nullptr};
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    const platform::wayland::KdeLayoutKeys keys(keymap, 0);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    QString text;
    for (const char32_t ch : bench::mixedText(kLength * 2).toStdU32String())
        if (keys.strokeFor(ch) && text.size() < kLength)
            text += QString::fromUcs4(&ch, 1);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    bench::useUtf8();
    QCoreApplication app(argc, argv);
    const QString text = typableText();
    std::printf("mixed text of the US layout with AltGr, %lld characters (%lld bytes):\n",
                static_cast<long long>(text.size()), static_cast<long long>(text.toUtf8().size()));
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        bench::FreshWitnesses<testing::FootWitness> foot(&testing::FootWitness::waitUntilFocused);
        bench::print(
            "wtype on sway (foot)",
            foot.timeTyping(QStringLiteral("Wtype witness"), text, [](const QString& typed) {
                QProcess::execute(QStringLiteral("wtype"), {QStringLiteral("--"), typed});
            }));
        return 0;
    }
    const auto desktop = bench::openOrSay(&platform::KdeDesktop::open);
    if (!desktop)
        return 1;
    bench::FreshWitnesses<testing::WestonWitness> terminals(
        [&desktop](const testing::WestonWitness& witness) {
            return witness.waitUntilFocused(desktop->windows());
        });
    const auto ours = [&desktop](const QString& typed) {
        testing::typeAsScripts(desktop->keyboard(), typed);
    };
    std::vector<Figures> rounds;
    for (int round = 0; round < 3; ++round)
        rounds.push_back(
            terminals.timeTyping(QStringLiteral("KDE witness %1").arg(round), text, ours));
    bench::print("KdeKeyboard + SendKey on KWin (weston-terminal, median of 3)",
                 bench::medianRate(rounds));
    return 0;
}
