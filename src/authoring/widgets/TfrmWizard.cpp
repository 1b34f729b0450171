#include "authoring/widgets/TfrmWizard.h"

#include "authoring/widgets/ButtonPressKeys.h"
#include "authoring/widgets/FileChoosers.h"
#include "authoring/widgets/HotKeyEdit.h"
#include "authoring/widgets/ScratchArea.h"
#include "authoring/widgets/ScriptEditorPage.h"
#include "authoring/widgets/ScriptMarker.h"
#include "authoring/widgets/WindowShowing.h"
#include "authoring/widgets/WizardPages.h"
#include "common/widgets/HelpKeyFilter.h"
#include "runtime/widgets/WindowCentring.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillet::authoring {

namespace {

QPushButton* bottomButton(const char* objectName, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    return button;
}

// The fixed picture on the left: wide for the wizard, narrow for edit mode, yet never
// narrower than the name it shows.
QLabel* sidePicture(const char* objectName, int width) {
    auto* picture = new QLabel(QStringLiteral("Quillet"));
    picture->setObjectName(QString::fromLatin1(objectName));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f4e79, stop:1 #8fb3d9);"
        "color: white; padding-top: 12px;"));
    QFont bold = picture->font();
    bold.setBold(true);
    picture->setFont(bold);
    const int room = 2 * picture->frameWidth() + 8;
    picture->setFixedWidth(
        std::max(width, QFontMetrics(bold).horizontalAdvance(picture->text()) + room));
    return picture;
}

void setTextIfChanged(QLineEdit* edit, const QString& text) {
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

TfrmWizard::TfrmWizard(catalogue::MacroCatalogue& catalogue, runtime::RuntimeFlags& flags,
                       platform::Platform platform, runtime::FinishReport& finish,
                       HintPresenter& hints, StepDialogs& steps,
                       const common::ProgramActions& actions, QWidget* parent)
    : QDialog(parent), m_logic(catalogue, flags, platform, finish, hints, actions) {
    setObjectName(QStringLiteral("TfrmWizard"));
    setWindowTitle(QStringLiteral("Macro Assistant"));
    m_pages = new WizardPages(platform.keyboard, hints, steps);
    buildWindow();
    connectFields();
    connectButtons();
    connect(&m_logic, &WizardLogic::changed, this, &TfrmWizard::showState);
    connect(&m_logic, &WizardLogic::focusRequested, this, &TfrmWizard::focus);
    connect(&m_logic, &WizardLogic::closeRequested, this, &QWidget::close);
    connect(&m_logic, &WizardLogic::windowVisibilityRequested, this,
            [this](bool visible) { setWindowShown(this, visible); });
    connect(&m_logic.recording(), &WizardRecording::focusScratchRequested, this,
            [this] { m_pages->mmoKeys->setFocus(); });
    m_pages->pnlManualKeys->marker()->setContext([this] { return m_logic.scriptCheckContext(); });
    m_chooseFile = [this] { return chooseProgramFile(this); };
    m_chooseFolder = [this] { return chooseFolder(this); };
    new common::HelpKeyFilter(this, [this] { m_logic.helpKeyReleased(); });
    showState();
    setFixedSize(sizeHint().expandedTo(QSize(560, 400)));
}

void TfrmWizard::buildWindow() {
    m_imgWizard = sidePicture("imgWizard", 150);
    m_imgEditWizard = sidePicture("imgEditWizard", 40);
    m_cmdStepBack = bottomButton("cmdStepBack", QStringLiteral("< &Back"));
    m_cmdNext = bottomButton("cmdNext", QStringLiteral("&Next >"));
    m_cmdNext->setDefault(true);
    m_cmdFinished = bottomButton("cmdFinished", QStringLiteral("&Finished"));
    // Created in the order they stand, which is the order Tab visits them.
    m_cmdSave = bottomButton("cmdSave", QStringLiteral("&Save"));
    m_cmdCancel = bottomButton("cmdCancel", QStringLiteral("&Cancel"));

    auto* content = new QHBoxLayout;
    content->addWidget(m_imgWizard);
    content->addWidget(m_imgEditWizard);
    content->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdStepBack);
    buttons->addWidget(m_cmdNext); // "&Finished" takes the same place when it shows
    buttons->addWidget(m_cmdFinished);
    buttons->addWidget(m_cmdSave);
    buttons->addSpacing(12);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(content, 1);
    layout->addLayout(buttons);
}

void TfrmWizard::connectFields() {
    WizardPages& p = *m_pages;
    WizardFields& fields = m_logic.fields();
    const auto text = [this](QLineEdit* edit, QString WizardFields::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& value) {
            if (!m_showingState)
                m_logic.fields().*field = value;
        });
    };
    text(p.edtMacroName, &WizardFields::name);
    text(p.edtTrigger, &WizardFields::trigger);
    text(p.edtCommandLine, &WizardFields::commandLine);
    text(p.edtParameters, &WizardFields::parameters);
    text(p.edtStartIn, &WizardFields::startIn);
    connect(p.hotKey1, &HotKeyEdit::hotKeyChanged, this, [this](std::uint16_t value) {
        if (!m_showingState)
            m_logic.fields().hotKey = value;
    });
    connect(p.cbShortCuts, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showingState)
            m_logic.fields().shortcutPlacement = index;
    });
    const auto choice = [this](QRadioButton* option, StartChoice start) {
        connect(option, &QRadioButton::toggled, this, [this, start](bool on) {
            if (on && !m_showingState)
                m_logic.fields().start = start;
        });
    };
    choice(p.optRecKeys, StartChoice::Advanced);
    choice(p.optRecMouse, StartChoice::Recorded);
    choice(p.optStartApp, StartChoice::StartApp);
    connect(p.optCapture, &QRadioButton::toggled, this,
            [&fields](bool on) { fields.keysOnly = on; });
    connect(p.optHighSpeed, &QRadioButton::toggled, this,
            [this](bool on) { m_logic.recording().setHighSpeed(on); });
    connect(p.pnlManualKeys->editor(), &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showingState)
            m_logic.fields().script = m_pages->pnlManualKeys->editor()->toPlainText();
    });
}

void TfrmWizard::connectButtons() {
    WizardPages& p = *m_pages;
    WizardLogic& logic = m_logic;
    WizardRecording& recording = m_logic.recording();
    const auto on = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    on(m_cmdNext, [&logic] { logic.cmdNextClick(); });
    on(m_cmdStepBack, [&logic] { logic.cmdStepBackClick(); });
    on(m_cmdFinished, [&logic] { logic.cmdFinishedClick(); });
    on(m_cmdCancel, [&logic] { logic.cmdCancelClick(); });
    on(m_cmdSave, [&logic] { logic.cmdSaveClick(); });
    on(p.cmdHotKeyHelp, [&logic] { logic.cmdHotKeyHelpClick(); });
    on(p.cmdWinTitleHelp, [&logic] { logic.cmdWinTitleHelpClick(); });
    on(p.cmdStartKeys, [&recording] { recording.cmdStartKeysClick(); });
    makeScratchArea(p.mmoKeys, m_cmdNext);
    auto* stopKeysPress = new ButtonPressKeys(p.cmdStopKeys);
    on(p.cmdStopKeys,
       [&recording, stopKeysPress] { recording.cmdStopKeysClick(stopKeysPress->take()); });
    on(p.cmdPlayKeys, [&recording] { recording.cmdPlayKeysClick(); });
    on(p.cmdRecordMouse, [&recording] { recording.cmdRecordMouseClick(); });
    auto* stopMousePress = new ButtonPressKeys(p.cmdStopMouse);
    on(p.cmdStopMouse,
       [&recording, stopMousePress] { recording.cmdStopMouseClick(stopMousePress->take()); });
    on(p.cmdPlayMouse, [&recording] { recording.cmdPlayMouseClick(); });
    on(p.cmdBrowse, [this] {
        const QString file = m_chooseFile ? m_chooseFile() : QString();
        if (!file.isEmpty())
            m_pages->edtCommandLine->setText(file);
    });
    on(p.cmdBrowseFolder, [this] {
        const QString folder = m_chooseFolder ? m_chooseFolder() : QString();
        if (!folder.isEmpty())
            m_pages->edtStartIn->setText(folder);
    });
    connect(p.pnlManualKeys, &ScriptEditorPage::enterPressed, this, [this] {
        if (m_cmdNext->isVisible() && m_cmdNext->isEnabled())
            m_cmdNext->click();
    });
}

void TfrmWizard::showState() {
    m_showingState = true;
    const WizardLook& look = m_logic.look();
    m_pages->setCurrentWidget(m_pages->page(m_logic.page()));
    m_imgWizard->setVisible(!look.editImageVisible);
    m_imgEditWizard->setVisible(look.editImageVisible);
    m_cmdNext->setVisible(look.nextVisible);
    m_cmdNext->setEnabled(look.nextEnabled);
    m_cmdStepBack->setVisible(look.backVisible);
    m_cmdStepBack->setEnabled(look.backEnabled);
    m_cmdFinished->setVisible(look.finishedVisible);
    // Enter presses the button that goes on: Next, or Finished in its place.
    m_cmdFinished->setDefault(look.finishedVisible);
    m_cmdNext->setDefault(!look.finishedVisible);
    m_cmdSave->setVisible(look.saveVisible);

    const RecordingButtons& rec = m_logic.recording().buttons();
    m_pages->cmdStartKeys->setEnabled(rec.cmdStartKeys);
    m_pages->cmdStopKeys->setEnabled(rec.cmdStopKeys);
    m_pages->cmdPlayKeys->setEnabled(rec.cmdPlayKeys);
    m_pages->cmdRecordMouse->setEnabled(rec.cmdRecordMouse);
    m_pages->cmdStopMouse->setEnabled(rec.cmdStopMouse);
    m_pages->cmdPlayMouse->setEnabled(rec.cmdPlayMouse);
    showFields();
    m_showingState = false;
}

void TfrmWizard::showFields() {
    const WizardFields& fields = m_logic.fields();
    const WizardSummary& summary = m_logic.summary();
    setTextIfChanged(m_pages->edtMacroName, fields.name);
    setTextIfChanged(m_pages->edtTrigger, fields.trigger);
    setTextIfChanged(m_pages->edtCommandLine, fields.commandLine);
    setTextIfChanged(m_pages->edtParameters, fields.parameters);
    setTextIfChanged(m_pages->edtStartIn, fields.startIn);
    m_pages->hotKey1->setHotKey(fields.hotKey);
    m_pages->cbShortCuts->setCurrentIndex(fields.shortcutPlacement);
    QPlainTextEdit* editor = m_pages->pnlManualKeys->editor();
    if (editor->toPlainText() != fields.script) {
        editor->setPlainText(fields.script);
        editor->moveCursor(QTextCursor::End); // a loaded script is continued at its end
    }
    m_pages->lblSummaryName->setText(summary.name);
    m_pages->lblSummaryType->setText(summary.type);
    m_pages->lblSummaryShortcut->setText(summary.shortcut);
    m_pages->lblSummaryTrigger->setText(summary.trigger);
}

void TfrmWizard::focus(WizardFocus focus) {
    switch (focus) {
    case WizardFocus::Name:
        m_pages->edtMacroName->setFocus();
        break;
    case WizardFocus::HotKey:
        m_pages->hotKey1->setFocus();
        break;
    case WizardFocus::Browse:
        m_pages->cmdBrowse->setFocus();
        break;
    case WizardFocus::Editor:
        m_pages->pnlManualKeys->focusEditor();
        break;
    }
}

void TfrmWizard::showModally() {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    show();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
}

bool TfrmWizard::editScript(const std::function<QString()>& nameAtSave) {
    if (!m_logic.beginEditScript(nameAtSave))
        return false;
    showModally();
    m_logic.endEditScript();
    return true;
}

void TfrmWizard::reject() {
    m_logic.cmdCancelClick();
}

void TfrmWizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runtime::centreOnScreen(this);
    if (!event->spontaneous())
        m_logic.formShow();
}

void TfrmWizard::closeEvent(QCloseEvent* event) {
    event->accept();
    m_logic.formClose();
    if (m_modalLoop)
        m_modalLoop->quit();
}

} // namespace quillet::authoring
