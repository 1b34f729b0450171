// Prints how long checking a script of about 100 KB takes: a mix of typed text, key and
// modifier tokens, commands, repetitions and mistakes, as a long hand-written script has;
// and a script of one repetition after another, none of them closed.
#include "runtime/ScriptCheck.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillet;

namespace {

void measure(const char* what, const QString& script, const runtime::ScriptCheckContext& context) {
    std::vector<double> ms;
    qsizetype marks = 0;
    for (int run = 0; run < 25; ++run) {
        QElapsedTimer timer;
        timer.start();
        const runtime::ScriptCheck check = runtime::checkScript(script, context);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        marks = check.marks.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s %7lld characters  %5lld marks  median %6.2f ms  slowest %6.2f ms\n", what,
                static_cast<long long>(script.size()), static_cast<long long>(marks),
                ms[ms.size() / 2], ms.back());
}

} // namespace

int main() {
    runtime::ScriptCheckContext context;
    for (int n = 0; n < 500; ++n)
        context.macroNames << QStringLiteral("Macro number %1").arg(n);
    context.ownName = QStringLiteral("Long script");

    const QString block = QStringLiteral(
        "Dear customer,<<ENTER>><<ENTER>>thank you for your order of <<SHORTDATE>>.<<TAB>>\r\n"
        "<<CTRL>>s<<SECS2>><<ALT>><<F4>><<LOOKFOR:Save As~~SECS:10>>report.txt<<ENTER>>\r\n"
        "<<REP3>><<DOWN>><<SHIFT>><<END>><<CTRL>>c<<ENDREP>><<RUN:Macro number 42>>\r\n"
        "<<INPUT:Which file?>><<WRITEVALUE>> {ENTER} <<HELLO>> <<RUN:Nobody>> <<SECSx>>\r\n");
    QString mixed;
    while (mixed.size() < 100 * 1024)
        mixed += block;
    measure("100 KB mixed script", mixed, context);

    QString unclosed;
    while (unclosed.size() < 100 * 1024)
        unclosed += QStringLiteral("<<REP2>>ab ");
    measure("100 KB of unclosed repetitions", unclosed, context);

    measure("100 KB of plain text", QString(100 * 1024, u'x'), context);
    return 0;
}
