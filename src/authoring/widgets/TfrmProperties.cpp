/*
 * Shows and edits one macro's properties in a fixed-size window. The controls for every macro kind
 * are built once, and only those that fit the kind reported by MacroPropertiesLogic are shown.
 * openRecord() fills the window from the logic's formShow(), and showProperties() adds a local
 * event loop that runs until the logic's closed signal arrives. Buttons forward to the logic,
 * which answers through signals: buttonsChanged makes the window read the enabled states again,
 * visibilityRequested hides or shows the window, and closed hides it and ends the loop.
 */
#include "authoring/widgets/TfrmProperties.h"

#include "authoring/widgets/ButtonPressKeys.h"
#include "authoring/widgets/FileChoosers.h"
#include "authoring/widgets/HotKeyEdit.h"
#include "authoring/widgets/ScratchArea.h"
#include "authoring/widgets/WindowShowing.h"
#include "common/widgets/HelpKeyFilter.h"
#include "common/widgets/RowIcons.h"
#include "platform/Platform.h"
#include "runtime/widgets/WindowCentring.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace quillet::authoring {

namespace {

// An empty objectName leaves the label unnamed, which suits the captions that are never looked up.
QLabel* addLabel(QWidget* parent, const QString& text, const QRect& geometry,
                 const QString& objectName = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    return label;
}

QLineEdit* addEdit(QWidget* parent, const QString& objectName, const QRect& geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setGeometry(geometry);
    return edit;
}

QPushButton* addButton(QWidget* parent, const QString& objectName, const QString& text,
                       const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    // With autoDefault off, only a button given setDefault(true) (OK) reacts to Enter.
    button->setAutoDefault(false);
    return button;
}

// The picture of a macro kind: the list's icon of that kind, drawn larger.
QLabel* addPicture(QWidget* parent, const QString& objectName, int icon) {
    // All four pictures share the rectangle at (8, 8), and showKind() shows at most one of them;
    // the 16-pixel icon is scaled up to 32 pixels.
    QLabel* picture = addLabel(parent, {}, {8, 8, 32, 32}, objectName);
    picture->setPixmap(common::rowIcon(icon).pixmap(16, 16).scaled(32, 32));
    return picture;
}

} // namespace

TfrmProperties::TfrmProperties(catalogue::MacroCatalogue& catalogue,
                               const platform::Platform& platform, runtime::RuntimeFlags& flags,
                               ScriptEditor& scriptEditor, keys::HotKeySlot& stopRecordKey,
                               const common::ProgramActions& actions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_logic(catalogue, platform, flags, scriptEditor, stopRecordKey, actions) {
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Macro Properties"));
    setFixedSize(358, 392);
    // Created before buildControls(), which only names and places it in buildTriggerRows().
    m_hotKey1 = new HotKeyEdit(platform.keyboard, this);
    buildControls();
    // F1 released anywhere in the dialog opens the help.
    new common::HelpKeyFilter(this, [this] { m_logic.helpKeyReleased(); });

    // The logic drives the window through these three signals, so the window's state follows the
    // logic instead of the button handlers.
    connect(&m_logic, &MacroPropertiesLogic::buttonsChanged, this, &TfrmProperties::showButtons);
    connect(&m_logic, &MacroPropertiesLogic::visibilityRequested, this,
            [this](bool visible) { setWindowShown(this, visible); });
    connect(&m_logic, &MacroPropertiesLogic::closed, this, &TfrmProperties::formClosed);
    connect(m_button2, &QPushButton::clicked, this, &TfrmProperties::Button1Click);
    // Cancel goes straight to the logic; the window closes only when the logic emits closed.
    connect(m_cmdCancelProps, &QPushButton::clicked, &m_logic,
            &MacroPropertiesLogic::cmdCancelPropsClick);
    connect(m_cmdBrowse, &QPushButton::clicked, this, [this] { browseProgramFile(m_edtFileName); });
    connect(m_cmdStartIn, &QPushButton::clicked, this, [this] { browseFolder(m_edtStartIn); });
    connect(m_cmdRecord, &QPushButton::clicked, this, [this] {
        // The focus moves into the key area before the logic starts, so it is not left on the
        // button just pressed.
        m_mmoKeys->setFocus();
        m_logic.cmdRecordClick();
    });
    auto* stopPress = new ButtonPressKeys(m_cmdStop);
    connect(m_cmdStop, &QPushButton::clicked, this,
            [this, stopPress] { m_logic.cmdStopClick(stopPress->take()); });
    connect(m_cmdPlay, &QPushButton::clicked, this, [this] {
        m_mmoKeys->setFocus();
        m_logic.cmdPlayClick(m_optHighSpeed->isChecked());
    });
    connect(m_cmdEditManKeys, &QPushButton::clicked, this,
            [this] { m_logic.cmdEditManKeysClick([this] { return m_edtMacroName->text(); }); });
    // Sets the enabled states once, before the first buttonsChanged signal.
    showButtons();
}

void TfrmProperties::buildControls() {
    buildHeading();
    buildMacroRows();
    buildTriggerRows();
    buildRecordPanel();
    buildClosingButtons();
    // Tab order is set last, because every control it links must exist by then.
    orderTabs();
}

void TfrmProperties::buildHeading() {
    m_imgStartApp = addPicture(this, QStringLiteral("imgStartApp"), 0);
    m_imgKeys = addPicture(this, QStringLiteral("imgKeys"), 1);
    m_imgRecorder = addPicture(this, QStringLiteral("imgRecorder"), 2);
    // The manual-keys picture uses the same icon as the keystroke picture.
    m_imgManKeys = addPicture(this, QStringLiteral("imgManKeys"), 1);
    QLabel* Label5 = addLabel(
        this, QStringLiteral("Use the options below to modify the properties of this macro."),
        {48, 6, 302, 34}, QStringLiteral("Label5"));
    Label5->setWordWrap(true);

    addLabel(this, QStringLiteral("Type:"), {48, 46, 40, 17});
    // Left empty here; showKind() writes the kind's name into it.
    m_lblMacroType = addLabel(this, {}, {90, 46, 260, 17}, QStringLiteral("lblMacroType"));
}

void TfrmProperties::buildMacroRows() {
    addLabel(this, QStringLiteral("Name:"), {8, 74, 80, 17});
    m_edtMacroName = addEdit(this, QStringLiteral("edtMacroName"), {90, 70, 260, 22});
    m_edtMacroName->setMaxLength(50);

    // The FileName row; Edit Macro and the two speed options take its place for the kinds
    // that show them.
    m_lblF = addLabel(this, QStringLiteral("FileName:"), {8, 106, 80, 17}, QStringLiteral("lblF"));
    m_edtFileName = addEdit(this, QStringLiteral("edtFileName"), {90, 102, 180, 22});
    m_cmdBrowse =
        addButton(this, QStringLiteral("cmdBrowse"), QStringLiteral("&Browse"), {276, 101, 74, 25});
    // Edit Macro sits on the same rectangle as Browse; showKind() shows Browse only for kind 1 and
    // Edit Macro only for kind 4.
    m_cmdEditManKeys = addButton(this, QStringLiteral("cmdEditManKeys"),
                                 QStringLiteral("&Edit Macro"), {276, 101, 74, 25});
    m_optNormalSpeed =
        new QRadioButton(QStringLiteral("Play this macro back at its recorded speed."), this);
    m_optNormalSpeed->setObjectName(QStringLiteral("optNormalSpeed"));
    // The two speed options sit at y 98 and y 118, over the FileName row at y 102; they are shown
    // only when that row is hidden.
    m_optNormalSpeed->setGeometry(8, 98, 342, 20);
    // Normal speed is the default until showFields() sets the stored choice.
    m_optNormalSpeed->setChecked(true);
    m_optHighSpeed = new QRadioButton(QStringLiteral("Play this macro back at high speed"), this);
    m_optHighSpeed->setObjectName(QStringLiteral("optHighSpeed"));
    m_optHighSpeed->setGeometry(8, 118, 342, 20);

    // The Parameters and Start In rows; "Triggers..." heads the rows below in their place.
    m_lblParams = addLabel(this, QStringLiteral("Parameters:"), {8, 148, 80, 17},
                           QStringLiteral("lblParams"));
    m_edtParameters = addEdit(this, QStringLiteral("edtParameters"), {90, 144, 260, 22});
    m_lblStartIn =
        addLabel(this, QStringLiteral("Start In:"), {8, 178, 80, 17}, QStringLiteral("lblStartIn"));
    m_edtStartIn = addEdit(this, QStringLiteral("edtStartIn"), {90, 174, 228, 22});
    m_cmdStartIn =
        addButton(this, QStringLiteral("cmdStartIn"), QStringLiteral(".."), {324, 173, 26, 25});
    // Placed at the same height as the Start In row (y 178); showKind() shows one of the two.
    m_lblTriggers = addLabel(this, QStringLiteral("Triggers..."), {8, 178, 342, 17},
                             QStringLiteral("lblTriggers"));
}

void TfrmProperties::buildTriggerRows() {
    addLabel(this, QStringLiteral("HotKey:"), {8, 210, 80, 17});
    m_hotKey1->setObjectName(QStringLiteral("HotKey1"));
    m_hotKey1->setGeometry(90, 206, 260, 22);
    addLabel(this, QStringLiteral("Window:"), {8, 240, 80, 17});
    m_edtTrigger = addEdit(this, QStringLiteral("edtTrigger"), {90, 236, 260, 22});
}

void TfrmProperties::buildRecordPanel() {
    m_pnlRecord = new QWidget(this);
    m_pnlRecord->setObjectName(QStringLiteral("pnlRecord"));
    // The panel spans y 264 to 354, ending above the OK/Cancel row at y 360, so hiding it leaves a
    // gap and does not move the buttons.
    m_pnlRecord->setGeometry(0, 264, 358, 90);
    auto* rule = new QFrame(m_pnlRecord);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(8, 0, 342, 4);
    m_cmdRecord = addButton(m_pnlRecord, QStringLiteral("cmdRecord"),
                            QStringLiteral("&Start Recording"), {8, 8, 110, 25});
    m_cmdStop = addButton(m_pnlRecord, QStringLiteral("cmdStop"), QStringLiteral("Stop &Recording"),
                          {124, 8, 110, 25});
    m_cmdPlay = addButton(m_pnlRecord, QStringLiteral("cmdPlay"), QStringLiteral("&Playback"),
                          {240, 8, 110, 25});
    QLabel* Label13 = addLabel(m_pnlRecord, QStringLiteral("Shift+Ctrl+F12"), {8, 38, 342, 17},
                               QStringLiteral("Label13"));
    QFont bold = Label13->font();
    bold.setBold(true);
    Label13->setFont(bold);
    m_mmoKeys = new QPlainTextEdit(m_pnlRecord);
    m_mmoKeys->setObjectName(QStringLiteral("mmoKeys"));
    m_mmoKeys->setGeometry(8, 56, 342, 32);
}

void TfrmProperties::buildClosingButtons() {
    // Enter presses OK; Escape cancels (see reject()).
    m_button2 =
        addButton(this, QStringLiteral("Button2"), QStringLiteral("&OK"), {194, 360, 75, 25});
    m_button2->setDefault(true);
    m_cmdCancelProps = addButton(this, QStringLiteral("cmdCancelProps"), QStringLiteral("&Cancel"),
                                 {275, 360, 75, 25});
    makeScratchArea(m_mmoKeys, m_button2);
}

void TfrmProperties::orderTabs() {
    // Tab follows the controls as they stand, top to bottom and left to right; the shortcut
    // field was made before the others.
    QWidget* const order[] = {m_edtMacroName,   m_edtFileName,  m_cmdBrowse,     m_cmdEditManKeys,
                              m_optNormalSpeed, m_optHighSpeed, m_edtParameters, m_edtStartIn,
                              m_cmdStartIn,     m_hotKey1,      m_edtTrigger,    m_cmdRecord,
                              m_cmdStop,        m_cmdPlay,      m_mmoKeys,       m_button2,
                              m_cmdCancelProps};
    // Each pass links a control to the one before it, so the 17 controls need 16 setTabOrder()
    // calls.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TfrmProperties::showKind() {
    // Kinds 1 to 4 index kTypes, and kind 0 gives an empty type; for example, kind 3 shows
    // "Playback Mouse and Keyboard", the recorder picture, the record panel, both speed options
    // and "Triggers...", and hides the FileName, Parameters and Start In rows.
    const int kind = m_logic.kind();
    static const QString kTypes[] = {
        {},
        QStringLiteral("Start an Application or Launch a Document"),
        QStringLiteral("Playback Keystrokes"),
        QStringLiteral("Playback Mouse and Keyboard"),
        QStringLiteral("Playback Manually Created Keystrokes"),
    };
    m_lblMacroType->setText(kTypes[kind]);
    const bool application = kind == 1;
    const bool journal = kind == 2 || kind == 3;
    m_imgStartApp->setVisible(application);
    m_imgKeys->setVisible(kind == 2);
    m_imgRecorder->setVisible(kind == 3);
    m_imgManKeys->setVisible(kind == 4);
    // The file, parameter and start-in rows apply only to application macros (kind 1).
    for (QWidget* control :
         {static_cast<QWidget*>(m_lblF), static_cast<QWidget*>(m_edtFileName),
          static_cast<QWidget*>(m_cmdBrowse), static_cast<QWidget*>(m_lblParams),
          static_cast<QWidget*>(m_edtParameters), static_cast<QWidget*>(m_lblStartIn),
          static_cast<QWidget*>(m_edtStartIn), static_cast<QWidget*>(m_cmdStartIn)})
        control->setVisible(application);
    m_pnlRecord->setVisible(journal);
    m_optNormalSpeed->setVisible(kind == 3);
    m_optHighSpeed->setVisible(kind == 3);
    m_cmdEditManKeys->setVisible(kind == 4);
    // Kind 1 shows its Start In row at this height, so "Triggers..." appears only for kinds 2 to
    // 4.
    m_lblTriggers->setVisible(kind >= 2);
}

void TfrmProperties::showFields(const PropertiesFields& fields) {
    m_edtMacroName->setText(fields.name);
    m_hotKey1->setHotKey(fields.hotKey);
    m_edtTrigger->setText(fields.trigger);
    // The file fields are written only for kind 1; for other kinds they keep the text from an
    // earlier opening.
    if (m_logic.kind() == 1) {
        m_edtFileName->setText(fields.fileName);
        m_edtParameters->setText(fields.parameters);
        m_edtStartIn->setText(fields.startIn);
    }
    if (m_logic.kind() == 3)
        (fields.highSpeed ? m_optHighSpeed : m_optNormalSpeed)->setChecked(true);
}

PropertiesFields TfrmProperties::fields() const {
    // Every control is read, whatever the kind, including hidden ones; it is up to the logic which
    // values apply.
    PropertiesFields fields;
    fields.name = m_edtMacroName->text();
    fields.fileName = m_edtFileName->text();
    fields.parameters = m_edtParameters->text();
    fields.startIn = m_edtStartIn->text();
    fields.trigger = m_edtTrigger->text();
    fields.hotKey = m_hotKey1->hotKey();
    fields.highSpeed = m_optHighSpeed->isChecked();
    return fields;
}

void TfrmProperties::showButtons() {
    // Mirrors the logic's flags one for one, each time buttonsChanged fires.
    const PropertiesButtons& buttons = m_logic.buttons();
    m_cmdRecord->setEnabled(buttons.cmdRecord);
    m_cmdStop->setEnabled(buttons.cmdStop);
    m_cmdPlay->setEnabled(buttons.cmdPlay);
    m_button2->setEnabled(buttons.ok);
    m_cmdCancelProps->setEnabled(buttons.cancel);
}

void TfrmProperties::openRecord(int n) {
    // A second open is ignored while a record is already open.
    if (m_logic.isOpen())
        return;
    // formShow() comes first, so kind() already refers to record n when showKind() and
    // showFields() run.
    const PropertiesFields fields = m_logic.formShow(n);
    showKind();
    showFields(fields);
    showButtons();
    // The key area is cleared on each opening.
    m_mmoKeys->clear();
    // Made modal through show() rather than exec(), so this call returns at once, with the window
    // still open.
    setWindowModality(Qt::ApplicationModal);
    show();
    // Centred after show(), once the window exists on a screen.
    runtime::centreOnScreen(this);
    raise();
    activateWindow();
    m_edtMacroName->setFocus();
}

// The dialog hides itself during a mouse-and-keyboard recording, which would end exec()'s
// loop; so it waits in a loop of its own, until it has closed.
void TfrmProperties::showProperties(int n) {
    if (m_logic.isOpen())
        return;
    openRecord(n);
    // m_loop lets formClosed() quit this loop, and it is reset afterwards so that a later closed
    // signal never reaches a loop that no longer exists.
    QEventLoop loop;
    m_loop = &loop;
    // If the logic has already closed by the time openRecord() returns, the loop is skipped,
    // because the signal that would quit it has already arrived.
    if (m_logic.isOpen())
        loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
}

void TfrmProperties::formClosed() {
    // When the window was opened through openRecord() alone, m_loop is null and closing only hides
    // the window.
    hide();
    if (m_loop)
        m_loop->quit();
}

void TfrmProperties::Button1Click() {
    switch (m_logic.button1Click(fields())) {
    // The logic says where the focus goes when OK did not close the window: to the name field or
    // to Browse.
    case MacroPropertiesLogic::After::FocusName:
        m_edtMacroName->setFocus();
        break;
    case MacroPropertiesLogic::After::FocusBrowse:
        m_cmdBrowse->setFocus();
        break;
    case MacroPropertiesLogic::After::Closed:
    case MacroPropertiesLogic::After::StayOpen:
        break;
    }
}

// Escape is Cancel, except while a recording runs: Cancel is disabled then, and the keys
// typed belong to the recording.
void TfrmProperties::reject() {
    // This override never calls QDialog::reject(), so Escape does not hide the window itself; it
    // closes only through the logic's closed signal.
    if (m_logic.isOpen() && !m_logic.isRecording())
        m_logic.cmdCancelPropsClick();
}

// The close box ends a running recording and then acts as Cancel.
void TfrmProperties::closeEvent(QCloseEvent* event) {
    // The event is accepted after formClose(), so the window closes whatever the logic did.
    m_logic.formClose();
    event->accept();
}

} // namespace quillet::authoring
