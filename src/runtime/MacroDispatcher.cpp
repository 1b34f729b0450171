/*
 * Turns a catalogue record number into an action: it reads the record's type, file name and speed,
 * then starts a program through the shell, a journal playback, or a script through the optional
 * script runner. Playback and script file names go through macroFile, which refuses names outside
 * the macro folder with a RuntimeError. The collaborators are held by reference and must outlive
 * the dispatcher; the script runner is set later and may stay null.
 */
#include "runtime/MacroDispatcher.h"

#include "catalogue/ApplicationValue.h"
#include "catalogue/MacroCatalogue.h"
#include "platform/JournalControl.h"
#include "platform/RuntimeError.h"
#include "platform/Shell.h"
#include "runtime/RuntimeLog.h"

namespace quillet::runtime {

MacroDispatcher::MacroDispatcher(catalogue::MacroCatalogue& catalogue, platform::Shell& shell,
                                 platform::JournalControl& journal, RuntimeFlags& flags,
                                 FinishReport& finish)
    : m_catalogue(catalogue), m_shell(shell), m_journal(journal), m_flags(flags), m_finish(finish) {
}

QString MacroDispatcher::macroFile(const QString& fileName) const {
    const QString path = m_catalogue.pathInFolder(fileName);
    // An empty path from pathInFolder is taken as a name outside the folder; the throw comes
    // before the journal or the runner is touched.
    if (path.isEmpty())
        throw RuntimeError(
            QStringLiteral("The macro file name \"%1\" points outside the macro folder %2; "
                           "the macro was not run.")
                .arg(fileName, m_catalogue.folder()));
    return path;
}

void MacroDispatcher::processHotKey(int n) {
    using catalogue::MacroType;
    int type = 0;
    QString fileName;
    int speed = 1;
    {
        // The Operation lives only for the three reads; the braces end it before the macro starts.
        catalogue::ProfileFile::Operation operation(m_catalogue.file());
        // Defaults for fields the record lacks: type 0, an empty file name, speed 1.
        type = m_catalogue.readRecordInt(n, catalogue::keys::Type, 0);
        fileName = m_catalogue.readRecord(n, catalogue::keys::FileName, QString());
        speed = m_catalogue.readRecordInt(n, catalogue::keys::Speed, 1);
    }

    // A type that matches no case does nothing.
    switch (static_cast<MacroType>(type)) {
    case MacroType::StartApplication: {
        const catalogue::ApplicationCommand command = catalogue::splitApplicationValue(fileName);
        m_shell.open(command.file, command.parameters, command.folder);
        // Only a separated application value reports "NoRecord" from here; otherwise this call
        // reports nothing.
        if (command.separated)
            m_finish.recordFinished(QStringLiteral("NoRecord"));
        break;
    }
    case MacroType::Keystrokes:
        qCDebug(lcRuntime) << "macro" << n << "plays back its keystrokes from" << fileName;
        m_journal.setPlayBackFileName(macroFile(fileName));
        m_journal.setHiSpeedPlayBack(true);
        // Cleared before playBack starts, so the flag shows the playback as pending from its
        // start.
        m_flags.playbackDone = false;
        m_journal.playBack();
        break;
    case MacroType::MouseAndKeyboard:
        qCDebug(lcRuntime) << "macro" << n << "plays back its recording from" << fileName;
        m_journal.setPlayBackFileName(macroFile(fileName));
        // Speed 2 turns high speed on; any other value turns it off.
        m_journal.setHiSpeedPlayBack(speed == 2);
        m_flags.playbackDone = false;
        m_journal.setKeyStrokesOnly(false);
        m_journal.playBack();
        break;
    case MacroType::Advanced:
        qCDebug(lcRuntime) << "macro" << n << "runs its script" << fileName;
        // Without a runner the script is skipped and macroFile is not called, so a bad name raises
        // no error.
        if (m_scriptRunner)
            m_scriptRunner->runScriptFile(macroFile(fileName));
        break;
    }
}

} // namespace quillet::runtime
