/*
 * Runs the new-macro wizard's page flow and the script editor's edit mode. The window writes its
 * inputs into m_fields, calls the cmd handlers and redraws from page(), look() and summary()
 * whenever changed is emitted. Next and Back walk a fixed page graph that branches at the hot-key
 * page on the start choice. chosenType turns that choice plus keysOnly into the macro type that
 * the summary and Finish use. Recording goes to the owned WizardRecording, whose hooks read the
 * macro name, re-enable Next and show or hide the window.
 */
#include "authoring/WizardLogic.h"

#include "authoring/AuthoringMessages.h"
#include "authoring/NewMacro.h"
#include "common/CallIfSet.h"
#include "common/ShortcutText.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "runtime/RuntimeFlags.h"
#include "runtime/ScriptFile.h"

#include <QCoreApplication>
#include <QFile>

namespace quillet::authoring {

using catalogue::MacroType;
using common::callIfSet;

WizardLogic::WizardLogic(catalogue::MacroCatalogue& catalogue, runtime::RuntimeFlags& flags,
                         platform::Platform platform, runtime::FinishReport& finish,
                         HintPresenter& hints, const common::ProgramActions& actions)
    : m_catalogue(catalogue), m_flags(flags), m_platform(platform), m_actions(actions),
      m_recording(
          platform, flags, finish, hints, actions,
          {.recordPath =
               [this] { return m_catalogue.macroFilePath(m_fields.name, QStringLiteral(".dat")); },
           .enableNext =
               [this] {
                   // A stopped recording is what unlocks Next on the record pages; cmdNextClick
                   // turned it off on leaving Keystype.
                   m_look.nextEnabled = true;
                   emit changed();
               },
           .setWizardVisible = [this](bool visible) { emit windowVisibilityRequested(visible); },
           .wizardOpen = [this] { return m_open; }}) {
    connect(&m_recording, &WizardRecording::changed, this, &WizardLogic::changed);
}

MacroType WizardLogic::chosenType() const {
    switch (m_fields.start) {
    case StartChoice::Advanced:
        return MacroType::Advanced;
    case StartChoice::StartApp:
        return MacroType::StartApplication;
    case StartChoice::Recorded:
        break;
    }
    // Only Recorded depends on keysOnly: for example Recorded with keysOnly false gives
    // MouseAndKeyboard, while Advanced ignores it.
    return m_fields.keysOnly ? MacroType::Keystrokes : MacroType::MouseAndKeyboard;
}

void WizardLogic::showPage(WizardPage page) {
    m_page = page;
    emit changed();
}

void WizardLogic::setNewMacroLook() {
    m_look = WizardLook{};
}

void WizardLogic::formShow() {
    m_open = true;
    m_recording.setStopHotKeyEnabled(true);
    if (m_flags.wizardRecording)
        return; // back from a recording: everything stays as it was
    // beginEditScript has already set edit mode's page, look and script, so only the focus moves.
    if (m_flags.editingScript) {
        emit focusRequested(WizardFocus::Editor);
        return;
    }
    // From here the wizard starts a fresh macro. The start choice, keysOnly, parameters, startIn
    // and shortcutPlacement are not cleared and keep their last values.
    m_flags.authoringOpen = true;
    m_fields.name.clear();
    m_fields.commandLine.clear();
    m_fields.trigger.clear();
    m_fields.script.clear();
    m_fields.hotKey = 0;
    // No recording exists yet for the new macro, so both play buttons start disabled.
    m_recording.disablePlayback();
    setNewMacroLook();
    showPage(WizardPage::Start);
}

void WizardLogic::formClose() {
    // A recording still running is stopped through its page's Stop handler; for a mouse recording,
    // that handler also shows the hidden windows again.
    m_recording.stopOnClose();
    m_open = false;
    m_flags.wizardRecording = false;
    if (m_flags.editingScript) {
        // The properties dialog is still open: its guard of the macro hot keys and its stop
        // hot key stay as it had them.
        m_recording.setStopHotKeyEnabled(m_stopHotKeyBeforeEditing);
        return;
    }
    m_flags.authoringOpen = false;
    // Outside edit mode, the stop hot key that formShow enabled is turned off together with the
    // authoring flag.
    m_recording.setStopHotKeyEnabled(false);
}

bool WizardLogic::acceptName() {
    // The shortcut placement goes back to none on every attempt, before any check can fail.
    m_fields.shortcutPlacement = 0;
    // Names compare through upperAscii, so "notes" clashes with an existing "NOTES". The duplicate
    // check runs first, so its message wins over the later ones.
    const QString wanted = catalogue::upperAscii(m_fields.name);
    const QStringList names =
        m_actions.existingMacroNames ? m_actions.existingMacroNames() : QStringList();
    QString error;
    for (const QString& existing : names) {
        if (catalogue::upperAscii(existing) == wanted) {
            error = existingMacroNameText();
            break;
        }
    }
    // A name of blanks alone would store an empty name and a file named ".key".
    if (error.isEmpty() && catalogue::trimTrailing(m_fields.name).isEmpty())
        error = QStringLiteral("Please type a name for this macro.");
    // The name names the macro's file: it must stay a plain file name in the macro folder.
    if (error.isEmpty() && !catalogue::isSafeMacroName(m_fields.name))
        error = unsafeMacroNameText();
    if (error.isEmpty() && m_fields.start == StartChoice::Recorded && isScratchName(m_fields.name))
        error = scratchNameText();
    if (error.isEmpty())
        return true;
    // Only the first failing check is reported, and the focus goes back to the name field.
    m_platform.dialogs.showError(error);
    emit focusRequested(WizardFocus::Name);
    return false;
}

void WizardLogic::cmdNextClick() {
    switch (m_page) {
    case WizardPage::Start:
        m_look.backEnabled = true;
        showPage(WizardPage::Name);
        emit focusRequested(WizardFocus::Name);
        break;
    case WizardPage::Name:
        // A refused name leaves the wizard on the Name page; changed still goes out so the window
        // refreshes.
        if (!acceptName()) {
            emit changed();
            return;
        }
        m_look.backEnabled = true;
        showPage(WizardPage::HotKey);
        emit focusRequested(WizardFocus::HotKey);
        break;
    case WizardPage::HotKey:
        m_look.backEnabled = true;
        // The start choice picks the branch: Advanced goes to the script editor, Recorded to the
        // choice of what to capture, and StartApp to the program page.
        switch (m_fields.start) {
        case StartChoice::Advanced:
            showPage(WizardPage::ManualKeys);
            emit focusRequested(WizardFocus::Editor);
            break;
        case StartChoice::Recorded:
            showPage(WizardPage::Keystype);
            break;
        case StartChoice::StartApp:
            showPage(WizardPage::StartApp);
            emit focusRequested(WizardFocus::Browse);
            break;
        }
        break;
    case WizardPage::StartApp:
        // Only the command line is required; the parameters and the start folder may stay empty.
        if (m_fields.commandLine.isEmpty()) {
            m_platform.dialogs.showError(noProgramText());
            emit focusRequested(WizardFocus::Browse);
            return;
        }
        goToSummary();
        break;
    case WizardPage::Keystype:
        // A recording must be stopped before the wizard goes on.
        m_look.nextEnabled = false;
        m_look.backEnabled = true;
        showPage(m_fields.keysOnly ? WizardPage::RecordKeys : WizardPage::RecordMouse);
        break;
    case WizardPage::RecordKeys:
    case WizardPage::RecordMouse:
    case WizardPage::ManualKeys:
        goToSummary();
        break;
    // None and Finished have no Next step: None is edit mode after a cancel, and on the summary
    // the Next button is hidden.
    case WizardPage::None:
    case WizardPage::Finished:
        break;
    }
}

void WizardLogic::fillSummary() {
    m_summary.name = m_fields.name;
    switch (chosenType()) {
    case MacroType::StartApplication:
        m_summary.type = QStringLiteral("Start an Application");
        break;
    case MacroType::Keystrokes:
        m_summary.type = QStringLiteral("Playback keyboard");
        break;
    case MacroType::MouseAndKeyboard:
        m_summary.type = QStringLiteral("Playback mouse and keyboard");
        break;
    case MacroType::Advanced:
        m_summary.type = QStringLiteral("Playback advanced macro");
        break;
    }
    // A hot key of 0 means none; any other value is shown as key text for the platform's keyboard.
    m_summary.shortcut = m_fields.hotKey == 0
                             ? QStringLiteral("None")
                             : common::shortcutDisplayText(m_fields.hotKey, m_platform.keyboard);
    m_summary.trigger = m_fields.trigger.isEmpty() ? QStringLiteral("None") : m_fields.trigger;
}

void WizardLogic::goToSummary() {
    m_look.finishedVisible = true;
    m_look.nextVisible = false;
    m_look.backEnabled = true;
    fillSummary();
    showPage(WizardPage::Finished);
}

void WizardLogic::cmdStepBackClick() {
    // Every Back re-enables Next, because only the record pages keep it off until a recording
    // stops. Going forward through Keystype turns it off again.
    m_look.nextEnabled = true;
    switch (m_page) {
    case WizardPage::None:
    case WizardPage::Start:
        emit changed();
        break;
    case WizardPage::Name:
        m_look.backEnabled = false;
        showPage(WizardPage::Start);
        break;
    case WizardPage::HotKey:
        showPage(WizardPage::Name);
        emit focusRequested(WizardFocus::Name);
        break;
    case WizardPage::StartApp:
        showPage(WizardPage::HotKey);
        emit focusRequested(WizardFocus::HotKey);
        break;
    case WizardPage::Keystype:
    case WizardPage::ManualKeys:
        showPage(WizardPage::HotKey);
        break;
    case WizardPage::RecordKeys:
    case WizardPage::RecordMouse:
        showPage(WizardPage::Keystype);
        break;
    // The summary goes back to the page its macro type came from, worked out again through
    // chosenType rather than a remembered page.
    case WizardPage::Finished:
        m_look.finishedVisible = false;
        m_look.nextVisible = true;
        switch (chosenType()) {
        case MacroType::StartApplication:
            showPage(WizardPage::StartApp);
            emit focusRequested(WizardFocus::Browse);
            break;
        case MacroType::Keystrokes:
            showPage(WizardPage::RecordKeys);
            break;
        case MacroType::MouseAndKeyboard:
            showPage(WizardPage::RecordMouse);
            break;
        case MacroType::Advanced:
            showPage(WizardPage::ManualKeys);
            emit focusRequested(WizardFocus::Editor);
            break;
        }
        break;
    }
}

void WizardLogic::cmdFinishedClick() {
    NewMacro macro{.type = chosenType(),
                   .name = m_fields.name,
                   .hotKey = m_fields.hotKey,
                   .trigger = m_fields.trigger,
                   .commandLine = m_fields.commandLine,
                   .parameters = m_fields.parameters,
                   .startIn = m_fields.startIn,
                   .highSpeed = m_recording.highSpeed(),
                   .script = m_fields.script};
    int number = 0;
    // A file or catalogue that cannot be written is shown, and the wizard stays on the
    // summary with nothing half-written, so the user can retry or go back.
    if (!platform::reportErrors(m_platform.dialogs,
                                [&] { number = appendMacro(m_catalogue, macro); }))
        return;
    m_look.finishedVisible = false;
    m_look.nextVisible = true;
    emit changed();
    emit closeRequested();
    const int placement = m_fields.shortcutPlacement;
    // A placement outside 1 to 6, including 0 for none, creates no shortcut.
    if (placement >= 1 && placement <= 6)
        callIfSet(m_actions.createShortcut, placement, number);
    QCoreApplication::processEvents();
    callIfSet(m_actions.bindHotKeySlots);
}

void WizardLogic::cmdCancelClick() {
    // In edit mode Cancel asks nothing: the look goes back to the new-macro buttons and no page is
    // shown. editingScript itself stays set until endEditScript clears it.
    if (m_flags.editingScript) {
        m_look.editImageVisible = false;
        m_look.nextVisible = true;
        m_look.backVisible = true;
        m_look.saveVisible = false;
        m_look.finishedVisible = false;
        showPage(WizardPage::None);
        emit closeRequested();
        return;
    }
    if (m_platform.dialogs.askYesNo(
            QStringLiteral("The Macro Setup Wizard has not finished creating your macro.  Are you "
                           "sure you want to exit the wizard?")))
        emit closeRequested();
}

void WizardLogic::cmdHotKeyHelpClick() {
    m_platform.dialogs.showMessage(
        QStringLiteral(
            "If you would like to launch this macro using a set of keys, type them directly into "
            "this area.  You may use Alt, Ctrl, and or Shift together with other keys to create a "
            "valid shortcut combination.  It is important to choose a unique set of keys that are "
            "not globally assigned or used by the program that this macro is intended for.  For "
            "more information, see ") +
        m_actions.supportPage);
}

void WizardLogic::cmdWinTitleHelpClick() {
    m_platform.dialogs.showMessage(QStringLiteral(
        "To have this macro run when a particular window appears, type the entire title (not "
        "case sensitive) of the window that you would like Quillet to look for before running "
        "this macro.  To skip this option, leave the area blank."));
}

void WizardLogic::helpKeyReleased() {
    callIfSet(m_actions.openHelp);
}

bool WizardLogic::beginEditScript(std::function<QString()> nameAtSave) {
    // The path comes from the script name that the properties dialog put in the shared flags.
    const QString path =
        m_catalogue.macroFilePath(m_flags.editedScriptName, QStringLiteral(".key"));
    QString text;
    bool loaded = false;
    try {
        // The properties dialog tells the user when the script cannot be read.
        if (!path.isEmpty()) {
            text = runtime::readScriptFile(path);
            loaded = true;
        }
    } catch (const RuntimeError&) {
    }
    // An empty path and a read that throws RuntimeError both end here. The wizard falls back to
    // the new-macro look on the Start page, the caller gets false, and no edit flag is set.
    if (!loaded) {
        setNewMacroLook();
        showPage(WizardPage::Start);
        return false;
    }
    m_nameAtSave = std::move(nameAtSave);
    // The stop hot key's state is saved so that formClose can restore it, since formShow enables
    // it for the editor.
    m_stopHotKeyBeforeEditing = m_recording.stopRecordSlot().isEnabled();
    m_look = WizardLook{.nextVisible = false,
                        .nextEnabled = true,
                        .backVisible = false,
                        .backEnabled = false,
                        .finishedVisible = false,
                        .saveVisible = true,
                        .editImageVisible = true};
    m_flags.editingScript = true;
    m_fields.script = catalogue::trimControl(text);
    showPage(WizardPage::ManualKeys);
    return true;
}

void WizardLogic::endEditScript() {
    m_flags.editingScript = false;
    // Dropping the name callback makes scriptCheckContext and cmdSaveClick fall back to their
    // non-edit names.
    m_nameAtSave = nullptr;
}

runtime::ScriptCheckContext WizardLogic::scriptCheckContext() {
    return {m_actions.existingMacroNames ? m_actions.existingMacroNames() : QStringList(),
            m_nameAtSave ? m_nameAtSave() : m_fields.name, m_catalogue.waitForSeparator()};
}

void WizardLogic::cmdSaveClick() {
    // Without a name callback, the script is saved under the name it was loaded from.
    const QString name = m_nameAtSave ? m_nameAtSave() : m_flags.editedScriptName;
    const QString path = m_catalogue.macroFilePath(name, QStringLiteral(".key"));
    // The new file is written before the old one goes, so a failed write loses nothing; the
    // editor stays open with the script.
    if (path.isEmpty() || !writeScriptFile(path, m_fields.script)) {
        m_platform.dialogs.showError(
            QStringLiteral("Unable to write to %1").arg(path.isEmpty() ? name : path));
        return;
    }
    const QString oldPath =
        m_catalogue.macroFilePath(m_flags.editedScriptName, QStringLiteral(".key"));
    // A rename leaves no copy behind: saving "Old" as "New" writes New.key and then removes
    // Old.key. Saving under the same name removes nothing.
    if (!oldPath.isEmpty() && oldPath != path)
        QFile::remove(oldPath);
    m_flags.editedScriptName = name;
    emit closeRequested();
}

} // namespace quillet::authoring
