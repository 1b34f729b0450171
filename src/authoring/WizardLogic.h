#pragma once

#include "authoring/WizardRecording.h"
#include "catalogue/MacroCatalogue.h"
#include "platform/Platform.h"
#include "runtime/ScriptCheck.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace quillet::authoring {

class HintPresenter;

enum class WizardPage {
    None, // edit mode cancelled: no page shown
    Start,
    Name,
    HotKey,
    StartApp,
    Keystype,
    RecordKeys,
    RecordMouse,
    ManualKeys,
    Finished,
};

// The three choices of the first page.
enum class StartChoice { Advanced, Recorded, StartApp };

// The control that a step hands the focus to.
enum class WizardFocus { Name, HotKey, Browse, Editor };

// What the user entered on the pages; the window writes its fields here as they change.
struct WizardFields {
    StartChoice start = StartChoice::Advanced;
    QString name;
    std::uint16_t hotKey = 0;
    QString trigger;
    int shortcutPlacement = 0; // 0 none, 1 to 6 the special folders
    QString commandLine;
    QString parameters;
    QString startIn;
    bool keysOnly = true; // "Only capture keystrokes." rather than mouse and keys
    QString script;
};

// The buttons along the bottom and the side picture of edit mode.
struct WizardLook {
    bool nextVisible = true;
    bool nextEnabled = true;
    bool backVisible = true;
    bool backEnabled = false;
    bool finishedVisible = false;
    bool saveVisible = false;
    bool editImageVisible = false;
    bool operator==(const WizardLook&) const = default;
};

// The four values of the summary page.
struct WizardSummary {
    QString name;
    QString type;
    QString shortcut;
    QString trigger;
};

// What the new-macro wizard does, without its widgets: the pages and their order, the
// checks, the summary, what Finish writes, Cancel, the show and close steps, and the
// script editor's edit mode for the properties dialog.
class WizardLogic : public QObject {
    Q_OBJECT
public:
    WizardLogic(catalogue::MacroCatalogue& catalogue, runtime::RuntimeFlags& flags,
                platform::Platform platform, runtime::FinishReport& finish, HintPresenter& hints,
                const common::ProgramActions& actions);

    WizardRecording& recording() { return m_recording; }
    WizardFields& fields() { return m_fields; }
    const WizardFields& fields() const { return m_fields; }
    WizardPage page() const { return m_page; }
    const WizardLook& look() const { return m_look; }
    const WizardSummary& summary() const { return m_summary; }
    bool isOpen() const { return m_open; }

    void formShow();
    void formClose();
    void cmdNextClick();
    void cmdStepBackClick();
    void cmdFinishedClick();
    void cmdCancelClick();
    void cmdHotKeyHelpClick();
    void cmdWinTitleHelpClick();
    void helpKeyReleased();

    // Edit mode: loads the edited script into the editor and shows the editor page alone;
    // false (and the new-macro look) when the script cannot be read. nameAtSave gives the
    // name the script is saved under.
    bool beginEditScript(std::function<QString()> nameAtSave);
    void endEditScript();
    void cmdSaveClick();

    // What the script editor checks the script against: the macros of the catalogue, the
    // name the macro will have (the name page's, or in edit mode the name it is saved
    // under) and the window-wait separator.
    runtime::ScriptCheckContext scriptCheckContext();

signals:
    // Anything shown changed: the window shows the current state again.
    void changed();
    void focusRequested(quillet::authoring::WizardFocus focus);
    // The window closes (and then calls formClose()).
    void closeRequested();
    // Hides the window for a recording, or shows it again and brings it to the front.
    void windowVisibilityRequested(bool visible);

private:
    catalogue::MacroType chosenType() const;
    void showPage(WizardPage page);
    void goToSummary();
    bool acceptName();
    void setNewMacroLook();
    void fillSummary();

    catalogue::MacroCatalogue& m_catalogue;
    runtime::RuntimeFlags& m_flags;
    platform::Platform m_platform;
    const common::ProgramActions& m_actions;
    WizardRecording m_recording;
    WizardFields m_fields;
    WizardPage m_page = WizardPage::Start;
    WizardLook m_look;
    WizardSummary m_summary;
    std::function<QString()> m_nameAtSave;
    bool m_open = false;
    bool m_stopHotKeyBeforeEditing = false;
};

} // namespace quillet::authoring
