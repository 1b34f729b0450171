#include "runtime/MacroDispatcher.h"

#include "catalogue/MacroCatalogue.h"
#include "journal/JournalControl.h"
#include "platform/RuntimeError.h"
#include "platform/Shell.h"
#include "runtime/RuntimeLog.h"

namespace quillet::runtime {

namespace {
const QString kSeparator = QStringLiteral("~~");
} // namespace

ApplicationCommand splitApplicationValue(const QString& value) {
    const qsizetype first = value.indexOf(kSeparator);
    if (first < 0)
        return {value, {}, {}, false};
    ApplicationCommand command;
    command.separated = true;
    command.file = value.left(first);
    const QString rest = value.mid(first + kSeparator.size());
    const qsizetype second = rest.indexOf(kSeparator);
    // With a single separator everything after it is the parameters.
    command.parameters = second < 0 ? rest : rest.left(second);
    command.folder = second < 0 ? QString() : rest.mid(second + kSeparator.size());
    return command;
}

MacroDispatcher::MacroDispatcher(catalogue::MacroCatalogue& catalogue, platform::Shell& shell,
                                 journal::JournalControl& journal, RuntimeFlags& flags,
                                 FinishReport& finish)
    : m_catalogue(catalogue), m_shell(shell), m_journal(journal), m_flags(flags), m_finish(finish) {
}

QString MacroDispatcher::macroFile(const QString& fileName) const {
    const QString path = m_catalogue.pathInFolder(fileName);
    if (path.isEmpty())
        throw RuntimeError(
            QStringLiteral("The macro file name \"%1\" points outside the macro folder %2; "
                           "the macro was not run.")
                .arg(fileName, m_catalogue.folder()));
    return path;
}

void MacroDispatcher::processHotKey(int n) {
    using catalogue::MacroType;
    const QString fileNameKey = QStringLiteral("Filename");
    int type = 0;
    QString fileName;
    int speed = 1;
    {
        catalogue::ProfileFile::Operation operation(m_catalogue.file());
        type = m_catalogue.readRecordInt(n, QStringLiteral("Type"), 0);
        fileName = m_catalogue.readRecord(n, fileNameKey, QString());
        speed = m_catalogue.readRecordInt(n, QStringLiteral("Speed"), 1);
    }

    switch (static_cast<MacroType>(type)) {
    case MacroType::StartApplication: {
        const ApplicationCommand command = splitApplicationValue(fileName);
        m_shell.open(command.file, command.parameters, command.folder);
        if (command.separated)
            m_finish.recordFinished(QStringLiteral("NoRecord"));
        break;
    }
    case MacroType::Keystrokes:
        qCDebug(lcRuntime) << "macro" << n << "plays back its keystrokes from" << fileName;
        m_journal.setPlayBackFileName(macroFile(fileName));
        m_journal.setHiSpeedPlayBack(true);
        m_flags.playbackDone = false;
        m_journal.playBack();
        break;
    case MacroType::MouseAndKeyboard:
        qCDebug(lcRuntime) << "macro" << n << "plays back its recording from" << fileName;
        m_journal.setPlayBackFileName(macroFile(fileName));
        m_journal.setHiSpeedPlayBack(speed == 2);
        m_flags.playbackDone = false;
        m_journal.setKeyStrokesOnly(false);
        m_journal.playBack();
        break;
    case MacroType::Advanced:
        qCDebug(lcRuntime) << "macro" << n << "runs its script" << fileName;
        if (m_scriptRunner)
            m_scriptRunner->runScriptFile(macroFile(fileName));
        break;
    }
}

} // namespace quillet::runtime
