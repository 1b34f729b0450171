/*
 * Backs the macro properties dialog for one catalogue record at a time. formShow loads the record
 * and resets all per-visit state, the window forwards its events, and OK or Cancel ends the visit
 * through close. OK runs refuseFields, recordFileName, placeMacroFile and writeRecord in that
 * order, logging file moves in a MoveLog so they can be undone if the record write throws. Journal
 * macros are re-recorded into a scratch file in the macro folder that replaces the macro's journal
 * only on OK. Advanced macros are edited in the script editor, whose save path is remembered so
 * Cancel can move it back.
 */
#include "authoring/MacroPropertiesLogic.h"

#include "authoring/AuthoringMessages.h"
#include "authoring/MacroFileMove.h"
#include "authoring/ScriptEditor.h"
#include "catalogue/ApplicationValue.h"
#include "catalogue/MacroCatalogue.h"
#include "common/ProgramActions.h"
#include "keys/HotKeySlot.h"
#include "platform/Dialogs.h"
#include "platform/JournalControl.h"
#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "runtime/RuntimeFlags.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace quillet::authoring {

namespace {

using catalogue::MacroType;

// The scratch journal that every re-recording writes into; nameProblem refuses the scratch name
// for journal macros, so no journal macro can be given this file name through this dialog.
const QString kTempFile = QStringLiteral("~temp.dat");

QString noNameText() {
    return QStringLiteral("Please enter a name for this macro.");
}
QString scriptNotLoadedText() {
    return QStringLiteral("Error: Quillet could not load the macro file for this macro");
}

// The two kinds backed by a recorded journal stored under a ".dat" name; only these can record and
// play here.
bool isJournalKind(int kind) {
    return kind == int(MacroType::Keystrokes) || kind == int(MacroType::MouseAndKeyboard);
}

} // namespace

// File moves done so far, undone in reverse order when a later step fails.
class MacroPropertiesLogic::MoveLog {
public:
    // Returns false, after showing the error, when moveMacroFile fails; only a successful call
    // that really moved a file is logged for undo.
    bool move(const QString& from, const QString& to, platform::Dialogs& dialogs) {
        // Computed before the move because afterwards from no longer exists; it mirrors
        // moveMacroFile's do-nothing cases, so a skipped move, such as one from an empty stored
        // path, is never undone later.
        const bool moves =
            !from.isEmpty() && !to.isEmpty() && from != to && QFileInfo(from).isFile();
        QString reason;
        if (!moveMacroFile(from, to, &reason)) {
            dialogs.showError(moveFailureText(from, to, reason));
            return false;
        }
        if (moves)
            m_done.emplace_back(from, to);
        return true;
    }
    // Moves each logged file back from its new name to its old one, newest first, so A to B then B
    // to C unwinds as C to B then B to A; failures here are not reported.
    void undo() {
        for (auto it = m_done.rbegin(); it != m_done.rend(); ++it)
            moveMacroFile(it->second, it->first);
        m_done.clear();
    }

private:
    std::vector<std::pair<QString, QString>> m_done;
};

MacroPropertiesLogic::MacroPropertiesLogic(catalogue::MacroCatalogue& catalogue,
                                           const platform::Platform& platform,
                                           runtime::RuntimeFlags& flags, ScriptEditor& scriptEditor,
                                           keys::HotKeySlot& stopRecordKey,
                                           const common::ProgramActions& actions)
    : m_catalogue(catalogue), m_journal(platform.journal), m_flags(flags),
      m_dialogs(platform.dialogs), m_recordsInput(platform.recordsInput),
      m_scriptEditor(scriptEditor), m_stopRecordKey(stopRecordKey), m_actions(actions) {
    // Both are wired once for the object's lifetime; the handlers ignore them unless a recording
    // started here is running.
    connect(&m_stopRecordKey, &keys::HotKeySlot::hotKeyPressed, this,
            &MacroPropertiesLogic::stopKeyPressed);
    connect(&m_journal, &platform::JournalControl::failed, this,
            &MacroPropertiesLogic::recordingFailed);
}

// Clears every per-visit flag before reading record n, so nothing from an earlier visit carries
// over. A stored Type outside 1 to 4 becomes kind 0, which has no kind-specific controls and keeps
// the record's FileName unchanged on OK.
PropertiesFields MacroPropertiesLogic::formShow(int n) {
    m_record = n;
    m_open = true;
    m_reRecorded = false;
    m_recording = false;
    m_hiddenForRecording = false;
    m_savedScriptPath.clear();
    // Enabled for the whole visit; close disables it again.
    m_stopRecordKey.setEnabled(true);
    m_flags.authoringOpen = true;
    setButtons({});

    const int type = m_catalogue.readRecordInt(n, catalogue::keys::Type, 0);
    m_kind = type >= 1 && type <= 4 ? type : 0;
    m_storedName = m_catalogue.readRecord(n, catalogue::keys::Name, QString());
    m_storedFileName = m_catalogue.readRecord(n, catalogue::keys::FileName, QString());
    m_flags.editedScriptName = m_storedName;

    PropertiesFields fields;
    fields.name = m_storedName;
    // Only the low 16 bits are kept, so a stored 0x10041 shows as 0x0041.
    fields.hotKey = static_cast<std::uint16_t>(
        m_catalogue.readRecordInt(n, catalogue::keys::HotKey, 0) & 0xFFFF);
    fields.trigger = m_catalogue.readRecord(n, catalogue::keys::Trigger, QString());
    if (m_kind == int(MacroType::StartApplication)) {
        const catalogue::ApplicationCommand command =
            catalogue::splitApplicationValue(m_storedFileName);
        fields.fileName = command.file;
        fields.parameters = command.parameters;
        fields.startIn = command.folder;
    }
    if (m_kind == int(MacroType::MouseAndKeyboard))
        fields.highSpeed = m_catalogue.readRecordInt(n, catalogue::keys::Speed, 1) != 1;
    if (isJournalKind(m_kind))
        prepareJournal(fields.highSpeed);
    return fields;
}

// Empty when the record names no file, or one outside the macro folder.
QString MacroPropertiesLogic::storedFilePath() const {
    return m_storedFileName.isEmpty() ? QString() : m_catalogue.pathInFolder(m_storedFileName);
}

QString MacroPropertiesLogic::tempFilePath() const {
    return m_catalogue.folder() + kTempFile;
}

// The journal control serves the whole program, so its files and switches are set again
// before every use from here.
void MacroPropertiesLogic::prepareJournal(bool highSpeed) {
    const bool keysOnly = m_kind == int(MacroType::Keystrokes);
    // After a re-recording, Play uses the scratch file, so the new recording can be played before
    // OK keeps it.
    m_journal.setPlayBackFileName(m_reRecorded ? tempFilePath() : storedFilePath());
    m_journal.setRecordFileName(tempFilePath());
    // Keystroke-only journals always play at high speed, whatever the checkbox says.
    m_journal.setHiSpeedPlayBack(keysOnly || highSpeed);
    m_journal.setKeyStrokesOnly(keysOnly);
}

// Records are numbered 1 to entries(), and the one being edited is skipped. Names are compared
// after dropping trailing blanks and upper-casing ASCII letters, so "Notes " and "notes" collide.
bool MacroPropertiesLogic::nameTakenByAnother(const QString& trimmedName) {
    const QString wanted = catalogue::upperAscii(trimmedName);
    const int count = m_catalogue.entries();
    for (int k = 1; k <= count; ++k) {
        if (k == m_record)
            continue;
        const QString other = m_catalogue.readRecord(k, catalogue::keys::Name, QString());
        if (catalogue::upperAscii(catalogue::trimTrailing(other)) == wanted)
            return true;
    }
    return false;
}

// The checks run in a fixed order and the first failure wins: empty, unusable as a file name, the
// scratch name for a journal kind, then a name another record holds.
QString MacroPropertiesLogic::nameProblem(const QString& name) {
    if (name.isEmpty())
        return noNameText();
    if (!catalogue::isSafeMacroName(name))
        return unsafeMacroNameText();
    const QString trimmed = catalogue::trimTrailing(name);
    if (isJournalKind(m_kind) && isScratchName(trimmed))
        return scratchNameText();
    // A record whose name is unchanged keeps it, even if the catalogue already holds it twice.
    if (trimmed != m_storedName && nameTakenByAnother(trimmed))
        return existingMacroNameText();
    return {};
}

MacroPropertiesLogic::After MacroPropertiesLogic::button1Click(const PropertiesFields& fields) {
    if (const std::optional<After> refused = refuseFields(fields))
        return *refused;
    // The macro's file moves first; the record is written only when its file is in place,
    // and the move is undone when the record cannot be written.
    const QString name = catalogue::trimTrailing(fields.name);
    // Computed once, so the file moved into place and the FileName written are the same string.
    const QString fileName = recordFileName(name, fields);
    MoveLog moves;
    QString oldJournalToDelete;
    // The error was already shown, and nothing needs undoing because placeMacroFile makes at most
    // one move and MoveLog logs only moves that succeeded.
    if (!placeMacroFile(fileName, moves, &oldJournalToDelete))
        return After::StayOpen;
    try {
        writeRecord(name, fileName, fields);
    } catch (const RuntimeError& error) {
        // Puts the journal or script back under its old name, so the unchanged record still finds
        // it.
        moves.undo();
        m_dialogs.showError(error.text());
        return After::StayOpen;
    }
    // Deleted only now that the record names the new file; if writeRecord had thrown, this old
    // journal would still be the one the record points at.
    if (!oldJournalToDelete.isEmpty())
        QFile::remove(oldJournalToDelete);
    closeAfterOk(name);
    return After::Closed;
}

std::optional<MacroPropertiesLogic::After>
MacroPropertiesLogic::refuseFields(const PropertiesFields& fields) {
    // An empty name gets the no-name message and the focus goes back to the name box.
    if (const QString problem = nameProblem(fields.name); !problem.isEmpty()) {
        m_dialogs.showError(problem);
        return After::FocusName;
    }
    // Only the start-application kind needs a program; a missing one sends the focus to the Browse
    // control.
    if (m_kind == int(MacroType::StartApplication) && fields.fileName.isEmpty()) {
        m_dialogs.showError(noProgramText());
        return After::FocusBrowse;
    }
    return std::nullopt;
}

QString MacroPropertiesLogic::recordFileName(const QString& name,
                                             const PropertiesFields& fields) const {
    // Journal and script names come from the trimmed macro name, so "Notes  " gives "Notes.dat" or
    // "Notes.key".
    if (isJournalKind(m_kind))
        return name + QStringLiteral(".dat");
    if (m_kind == int(MacroType::Advanced))
        return name + QStringLiteral(".key");
    if (m_kind == int(MacroType::StartApplication))
        return catalogue::joinApplicationValue(catalogue::trimTrailing(fields.fileName),
                                               fields.parameters, fields.startIn);
    // A kind 0 record keeps whatever FileName it had.
    return m_storedFileName;
}

bool MacroPropertiesLogic::placeMacroFile(const QString& fileName, MoveLog& moves,
                                          QString* oldJournalToDelete) {
    const QString target = m_catalogue.folder() + fileName;
    if (isJournalKind(m_kind)) {
        // A recording that failed left no "~temp.dat": the old journal stays.
        if (m_reRecorded && QFileInfo::exists(tempFilePath())) {
            // The scratch file replaces target outright, even when target is the macro's current
            // journal under an unchanged name.
            if (!moves.move(tempFilePath(), target, m_dialogs))
                return false;
            // After a rename, the old journal is handed back for deletion once the record is
            // written, not deleted here.
            if (storedFilePath() != target)
                *oldJournalToDelete = storedFilePath();
            return true;
        }
        // No new recording, so the existing journal is only renamed; with an unchanged name, from
        // equals target and nothing moves.
        return moves.move(storedFilePath(), target, m_dialogs);
    }
    if (m_kind == int(MacroType::Advanced)) {
        // A script the editor saved during this visit is the current one; otherwise the stored
        // script is renamed to match the name.
        const QString script = m_savedScriptPath.isEmpty() ? storedFilePath() : m_savedScriptPath;
        return moves.move(script, target, m_dialogs);
    }
    // Start-application and kind 0 records have no file to move.
    return true;
}

void MacroPropertiesLogic::writeRecord(const QString& name, const QString& fileName,
                                       const PropertiesFields& fields) {
    catalogue::ProfileFile& file = m_catalogue.file();
    const QString section = catalogue::MacroCatalogue::sectionOf(m_record);
    // Every key goes into one batch; if a write throws, commit is never reached.
    catalogue::ProfileFile::Batch batch(file);
    file.writeInt(section, catalogue::keys::HotKey, fields.hotKey);
    file.writeString(section, catalogue::keys::Name, name);
    file.writeString(section, catalogue::keys::FileName, fileName);
    if (m_kind == int(MacroType::MouseAndKeyboard))
        file.writeInt(section, catalogue::keys::Speed, fields.highSpeed ? 2 : 1);
    file.writeString(section, catalogue::keys::Trigger, fields.trigger);
    batch.commit();
}

void MacroPropertiesLogic::closeAfterOk(const QString& name) {
    // Each program action is optional and skipped when unset; the rename is reported with the old
    // name first, before hot-key slots are rebound.
    if (name != m_storedName && m_actions.macroRenamed)
        m_actions.macroRenamed(m_storedName, name);
    m_reRecorded = false;
    m_savedScriptPath.clear();
    if (m_actions.bindHotKeySlots)
        m_actions.bindHotKeySlots();
    close();
}

void MacroPropertiesLogic::cmdCancelPropsClick() {
    // Runs first, so a script saved under a new name is back under the record's name before the
    // dialog closes.
    putSavedScriptBack();
    // The scratch recording is of no use once the changes are dropped.
    if (m_reRecorded && tempFilePath() != storedFilePath())
        QFile::remove(tempFilePath());
    m_reRecorded = false;
    close();
}

// The script editor saved the script under a name this visit does not keep: the script
// goes back under the name the record still carries, so the record finds it.
void MacroPropertiesLogic::putSavedScriptBack() {
    if (m_savedScriptPath.isEmpty())
        return;
    QString reason;
    // A failed move is reported, but the path is still cleared, so a later Cancel or close does
    // not try again.
    if (!moveMacroFile(m_savedScriptPath, storedFilePath(), &reason))
        m_dialogs.showError(moveFailureText(m_savedScriptPath, storedFilePath(), reason));
    m_savedScriptPath.clear();
}

void MacroPropertiesLogic::formClose() {
    // After OK or Cancel m_open is false, so a close event arriving after closed() does nothing.
    if (!m_open)
        return;
    // A running recording is ended first, which also brings the hidden windows back, before the
    // changes are dropped.
    if (m_recording)
        endRecording(0);
    cmdCancelPropsClick();
}

// Releases the authoring flag and the stop key that formShow took, then tells the window to close.
void MacroPropertiesLogic::close() {
    m_open = false;
    m_flags.authoringOpen = false;
    m_stopRecordKey.setEnabled(false);
    emit closed();
}

void MacroPropertiesLogic::setButtons(const PropertiesButtons& buttons) {
    // Signals only on a real change; an empty brace list gives the default set, with everything
    // enabled except Stop.
    if (buttons == m_buttons)
        return;
    m_buttons = buttons;
    emit buttonsChanged();
}

void MacroPropertiesLogic::cmdRecordClick() {
    if (!m_open || m_recording || !isJournalKind(m_kind))
        return;
    // Refused before anything changes: the macro keeps its journal, no window hides.
    if (!m_recordsInput) {
        m_dialogs.showError(recordingNeedsX11Text());
        return;
    }
    // Set before prepareJournal so playback switches to the scratch file; recordingFailed clears
    // it again.
    m_reRecorded = true;
    m_recording = true;
    // While recording, only Stop is enabled.
    setButtons({false, true, false, false, false});
    // Only mouse-and-keyboard recordings hide the list window and this dialog; keystroke
    // recordings leave both shown.
    if (m_kind == int(MacroType::MouseAndKeyboard)) {
        m_hiddenForRecording = true;
        if (m_actions.setListWindowVisible)
            m_actions.setListWindowVisible(false);
        emit visibilityRequested(false);
    }
    // Passes the journal's current speed back, so only the file names change here.
    prepareJournal(m_journal.hiSpeedPlayBack());
    m_journal.startRecording();
}

void MacroPropertiesLogic::cmdStopClick(std::uint16_t pressedWith) {
    if (m_recording)
        endRecording(pressedWith);
}

void MacroPropertiesLogic::stopKeyPressed() {
    if (m_recording)
        endRecording(0);
}

void MacroPropertiesLogic::endRecording(std::uint16_t pressedWith) {
    m_recording = false;
    // The stop keys are set before stopping, so the journal can leave them out of the recording.
    m_journal.setStopKeys(pressedWith);
    m_journal.stopRecording();
    setButtons({});
    // The list window is shown again only if this recording hid it.
    if (m_hiddenForRecording) {
        m_hiddenForRecording = false;
        if (m_actions.setListWindowVisible)
            m_actions.setListWindowVisible(true);
    }
    // Requested even after keystroke recordings, which never hid the dialog.
    emit visibilityRequested(true);
}

// A recording that could not be made leaves the old journal in place; the user can try
// again. The journal control reports the reason itself.
void MacroPropertiesLogic::recordingFailed() {
    // A failure signal while no recording of this dialog runs is ignored.
    if (!m_recording)
        return;
    endRecording(0);
    // Cleared after ending, so Play and OK go back to the macro's stored journal.
    m_reRecorded = false;
}

void MacroPropertiesLogic::cmdPlayClick(bool highSpeed) {
    // Ignored while recording, when only Stop should act.
    if (!m_open || m_recording || !isJournalKind(m_kind))
        return;
    prepareJournal(highSpeed);
    m_journal.playBack();
}

// nameBox is read now to check the name, and read again inside the save callback to choose the
// file name.
void MacroPropertiesLogic::cmdEditManKeysClick(const std::function<QString()>& nameBox) {
    if (!m_open || m_kind != int(MacroType::Advanced))
        return;
    // Save writes the script under the name in the box: it must not take another macro's
    // file or leave the folder.
    if (const QString problem = nameProblem(nameBox()); !problem.isEmpty()) {
        m_dialogs.showError(problem);
        return;
    }
    m_flags.editingScript = true;
    bool shown = false;
    try {
        // The callback runs only when the editor saves; it records the new path so OK moves that
        // file and Cancel moves it back.
        shown = m_scriptEditor.editScript([this, &nameBox] {
            const QString name = nameBox();
            m_savedScriptPath = m_catalogue.macroFilePath(name, QStringLiteral(".key"));
            return name;
        });
    } catch (const std::exception&) {
        // Any exception from the editor is treated like a script that could not be loaded.
        shown = false;
    }
    m_flags.editingScript = false;
    // The editor's closing released both; this dialog is still open.
    m_flags.authoringOpen = true;
    m_stopRecordKey.setEnabled(true);
    if (!shown)
        m_dialogs.showError(scriptNotLoadedText());
}

void MacroPropertiesLogic::helpKeyReleased() {
    if (m_actions.openHelp)
        m_actions.openHelp();
}

} // namespace quillet::authoring
