#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::common {
struct ProgramActions;
}
namespace quillet::keys {
class HotKeySlot;
}
namespace quillet::platform {
class Dialogs;
class JournalControl;
struct Platform;
} // namespace quillet::platform
namespace quillet::runtime {
struct RuntimeFlags;
}

namespace quillet::authoring {

class ScriptEditor;

// The values of the dialog's fields.
struct PropertiesFields {
    QString name;
    QString fileName; // program or document of an application macro
    QString parameters;
    QString startIn;
    QString trigger;
    std::uint16_t hotKey = 0;
    bool highSpeed = false; // mouse-and-keyboard macros: play at high speed
    bool operator==(const PropertiesFields&) const = default;
};

// The recording buttons and the two closing buttons.
struct PropertiesButtons {
    bool cmdRecord = true;
    bool cmdStop = false;
    bool cmdPlay = true;
    bool ok = true;
    bool cancel = true;
    bool operator==(const PropertiesButtons&) const = default;
};

// What the macro properties dialog does, without its widgets: showing record n, OK and
// Cancel, re-recording a journal macro into "~temp.dat", playing it, and editing an
// advanced macro's script in the script editor. The window shows what this holds and
// forwards its events here.
//
// Names are checked before anything is written or the script editor saves: a name that
// cannot name a file, the scratch name "~temp" for a journal macro, and the name of
// another macro are refused, because each would make two things share one file.
class MacroPropertiesLogic : public QObject {
    Q_OBJECT
public:
    // Where the focus goes after OK.
    enum class After { Closed, FocusName, FocusBrowse, StayOpen };

    // Records and plays through the platform's journal; where the platform cannot record,
    // Start Recording says so and the macro keeps its journal. stopRecordKey is the
    // Shift+Ctrl+F12 slot; this dialog enables it while it is open and ends its own
    // recordings when it is pressed.
    MacroPropertiesLogic(catalogue::MacroCatalogue& catalogue, const platform::Platform& platform,
                         runtime::RuntimeFlags& flags, ScriptEditor& scriptEditor,
                         keys::HotKeySlot& stopRecordKey, const common::ProgramActions& actions);

    // Opens the dialog for record n: returns the fields to show. kind() tells which
    // kind-specific controls to show.
    PropertiesFields formShow(int n);
    int record() const { return m_record; }
    // The macro's kind, 1 to 4, or 0 for a record without a known kind.
    int kind() const { return m_kind; }
    bool isOpen() const { return m_open; }
    bool isRecording() const { return m_recording; }
    bool reRecorded() const { return m_reRecorded; }
    const PropertiesButtons& buttons() const { return m_buttons; }

    // "&OK": checks, moves the macro's file to its new name, writes the record, rebinds.
    After button1Click(const PropertiesFields& fields);
    // "&Cancel": nothing is written; a script saved under a new name moves back.
    void cmdCancelPropsClick();
    // The window's close box: stops a running recording, then as Cancel.
    void formClose();

    void cmdRecordClick();
    // pressedWith: the keys that pressed Stop Recording (a shortcut value, 0 for none),
    // which the recording leaves out.
    void cmdStopClick(std::uint16_t pressedWith = 0);
    // The Shift+Ctrl+F12 slot fired: ends a recording started here.
    void stopKeyPressed();
    void cmdPlayClick(bool highSpeed);
    // "&Edit Macro": the script editor saves under the name the name box holds then.
    void cmdEditManKeysClick(const std::function<QString()>& nameBox);
    void helpKeyReleased();

signals:
    void buttonsChanged();
    // The dialog hides itself for a mouse-and-keyboard recording, or comes back.
    void visibilityRequested(bool visible);
    // The dialog is done (OK or Cancel): the window closes.
    void closed();

private:
    class MoveLog;

    QString storedFilePath() const;
    QString tempFilePath() const;
    // The message refusing name, or empty when it may name this macro.
    QString nameProblem(const QString& name);
    bool nameTakenByAnother(const QString& trimmedName);
    // The steps of OK. refuseFields: shows why the fields cannot be written and tells where
    // the focus goes, or nothing when they can.
    std::optional<After> refuseFields(const PropertiesFields& fields);
    // What the record's FileName becomes.
    QString recordFileName(const QString& name, const PropertiesFields& fields) const;
    // Moves the macro's journal or script to fileName in the macro folder; false when a
    // move failed (the user was told). A replaced journal is left to delete once the record
    // is written.
    bool placeMacroFile(const QString& fileName, MoveLog& moves, QString* oldJournalToDelete);
    // Throws RuntimeError when the catalogue cannot be written.
    void writeRecord(const QString& name, const QString& fileName, const PropertiesFields& fields);
    void closeAfterOk(const QString& name);
    void prepareJournal(bool highSpeed);
    void setButtons(const PropertiesButtons& buttons);
    void endRecording(std::uint16_t pressedWith);
    void recordingFailed();
    void putSavedScriptBack();
    void close();

    catalogue::MacroCatalogue& m_catalogue;
    platform::JournalControl& m_journal;
    runtime::RuntimeFlags& m_flags;
    platform::Dialogs& m_dialogs;
    bool m_recordsInput;
    ScriptEditor& m_scriptEditor;
    keys::HotKeySlot& m_stopRecordKey;
    const common::ProgramActions& m_actions;

    int m_record = 0;
    int m_kind = 0;
    QString m_storedName;
    QString m_storedFileName;
    bool m_open = false;
    bool m_reRecorded = false;
    bool m_recording = false;
    bool m_hiddenForRecording = false;
    // The path the script editor saved the script to during this visit, if it did.
    QString m_savedScriptPath;
    PropertiesButtons m_buttons;
};

} // namespace quillet::authoring
