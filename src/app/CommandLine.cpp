#include "app/CommandLine.h"

#include "catalogue/MacroCatalogue.h"
#include "platform/ErrorReport.h"

#include <QCoreApplication>

namespace quillet::app {

namespace {
const QString kClose = QStringLiteral("/CLOSE");
const QString kOpen = QStringLiteral("/OPEN:");
constexpr qsizetype kMaxNameLength = 150;
} // namespace

CommandLine::CommandLine(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
                         std::function<void(int)> processHotKey)
    : m_catalogue(catalogue), m_dialogs(dialogs), m_processHotKey(std::move(processHotKey)) {}

QString CommandLine::wantedName(const QString& argument) {
    const QString prefix = catalogue::upperAscii(argument.left(kOpen.size()));
    if (prefix != kOpen)
        return catalogue::upperAscii(argument);
    QString name = catalogue::trimControl(argument.mid(kOpen.size(), kMaxNameLength));
    // A shell hands the quotes of /OPEN:"Daily Report" over as they were typed, where the
    // Windows command line removes them: one enclosing pair is dropped here.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = catalogue::trimControl(name.mid(1, name.size() - 2));
    return catalogue::upperAscii(name);
}

void CommandLine::doCommandLine(const QStringList& arguments) {
    m_closeWhenDone = false;
    for (const QString& argument : arguments) {
        const bool close = catalogue::upperAscii(argument.left(kClose.size())) == kClose;
        if (!close) {
            // An error ends that one macro and is shown; the other macros named on the
            // command line still run, and the program goes on starting.
            m_catalogue.forEachNamed(
                wantedName(argument),
                [this](int n) { platform::reportErrors(m_dialogs, [&] { m_processHotKey(n); }); },
                [] { QCoreApplication::processEvents(); });
        }
        if (close)
            m_closeWhenDone = true;
    }
}

bool CommandLine::shouldTerminate() const {
    return m_closeWhenDone && (m_finishStatus == u"True" || m_finishStatus == u"NoRecord");
}

} // namespace quillet::app
