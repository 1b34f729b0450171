// Prints what the script editor's marks cost while typing: the time of one keystroke in
// an editor with marks and in a plain one, and the time of the check and recolouring that
// follow a change, for a long script of short lines and for one long line.
#include "authoring/widgets/ScriptMarker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>

using namespace quillet;

namespace {

double keystrokeMs(QPlainTextEdit& editor) {
    constexpr int keys = 40;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < keys; ++i)
        QTest::keyClick(&editor, Qt::Key_A);
    return double(timer.nsecsElapsed()) / 1e6 / keys;
}

void measure(const char* what, const QString& script) {
    QPlainTextEdit plain;
    QPlainTextEdit marked;
    auto* marker = new authoring::ScriptMarker(&marked);
    for (QPlainTextEdit* editor : {&plain, &marked}) {
        editor->resize(600, 400);
        editor->show();
        editor->setPlainText(script);
        editor->moveCursor(QTextCursor::End);
    }
    if (!QTest::qWaitFor([&] { return !marker->isCheckPending(); }))
        std::printf("the first check did not end\n");
    const double plainMs = keystrokeMs(plain);
    const double markedMs = keystrokeMs(marked);
    QElapsedTimer timer;
    timer.start();
    if (!QTest::qWaitFor([&] { return !marker->isCheckPending(); }))
        std::printf("the check after typing did not end\n");
    const double settleMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%-24s %7lld characters  keystroke plain %6.2f ms  with marks %6.2f ms  "
                "check and recolour after the pause %7.1f ms (pause %d ms included)\n",
                what, static_cast<long long>(script.size()), plainMs, markedMs, settleMs,
                script.size() > authoring::ScriptMarker::LongScript
                    ? authoring::ScriptMarker::TypingPauseMs
                    : 0);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString line = QStringLiteral(
        "Thank you <<SHORTDATE>><<TAB>><<CTRL>>s<<SECS2>><<REP3>><<DOWN>><<ENDREP>> <<HELLO>>\n");
    measure("5 KB, short lines", line.repeated(5 * 1024 / line.size()));
    measure("100 KB, short lines", line.repeated(100 * 1024 / line.size()));
    measure("30 KB, one line", QString(line).remove(u'\n').repeated(30 * 1024 / line.size()));
    return 0;
}
