#include "authoring/widgets/TfrmProperties.h"

#include "authoring/widgets/ButtonPressKeys.h"
#include "authoring/widgets/FileChoosers.h"
#include "authoring/widgets/HotKeyEdit.h"
#include "authoring/widgets/ScratchArea.h"
#include "authoring/widgets/WindowShowing.h"
#include "listwin/HelpKeyFilter.h"
#include "listwin/RowIcons.h"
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
    button->setAutoDefault(false);
    return button;
}

// The picture of a macro kind: the list's icon of that kind, drawn larger.
QLabel* addPicture(QWidget* parent, const QString& objectName, int icon) {
    QLabel* picture = addLabel(parent, {}, {8, 8, 32, 32}, objectName);
    picture->setPixmap(listwin::rowIcon(icon).pixmap(16, 16).scaled(32, 32));
    return picture;
}

} // namespace

TfrmProperties::TfrmProperties(catalogue::MacroCatalogue& catalogue,
                               journal::JournalControl& journal, runtime::RuntimeFlags& flags,
                               platform::Dialogs& dialogs, platform::Keyboard& keyboard,
                               ScriptEditor& scriptEditor, keys::HotKeySlot& stopRecordKey,
                               PropertiesActions actions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_logic(catalogue, journal, flags, dialogs, scriptEditor, stopRecordKey, std::move(actions)) {
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Macro Properties"));
    setFixedSize(358, 392);
    HotKey1 = new HotKeyEdit(keyboard, this);
    buildControls();
    // F1 released anywhere in the dialog opens the help.
    new listwin::HelpKeyFilter(this, [this] { m_logic.helpKeyReleased(); });

    connect(&m_logic, &MacroProperties::buttonsChanged, this, &TfrmProperties::showButtons);
    connect(&m_logic, &MacroProperties::visibilityRequested, this,
            [this](bool visible) { setWindowShown(this, visible); });
    connect(&m_logic, &MacroProperties::closed, this, &TfrmProperties::formClosed);
    connect(Button2, &QPushButton::clicked, this, &TfrmProperties::Button1Click);
    connect(cmdCancelProps, &QPushButton::clicked, &m_logic, &MacroProperties::cmdCancelPropsClick);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { browseProgramFile(edtFileName); });
    connect(cmdStartIn, &QPushButton::clicked, this, [this] { browseFolder(edtStartIn); });
    connect(cmdRecord, &QPushButton::clicked, this, [this] {
        mmoKeys->setFocus();
        m_logic.cmdRecordClick();
    });
    auto* stopPress = new ButtonPressKeys(cmdStop);
    connect(cmdStop, &QPushButton::clicked, this,
            [this, stopPress] { m_logic.cmdStopClick(stopPress->take()); });
    connect(cmdPlay, &QPushButton::clicked, this, [this] {
        mmoKeys->setFocus();
        m_logic.cmdPlayClick(optHighSpeed->isChecked());
    });
    connect(cmdEditManKeys, &QPushButton::clicked, this,
            [this] { m_logic.cmdEditManKeysClick([this] { return edtMacroName->text(); }); });
    showButtons();
}

void TfrmProperties::buildControls() {
    buildHeading();
    buildMacroRows();
    buildTriggerRows();
    buildRecordPanel();
    buildClosingButtons();
    orderTabs();
}

void TfrmProperties::buildHeading() {
    imgStartApp = addPicture(this, QStringLiteral("imgStartApp"), 0);
    imgKeys = addPicture(this, QStringLiteral("imgKeys"), 1);
    imgRecorder = addPicture(this, QStringLiteral("imgRecorder"), 2);
    imgManKeys = addPicture(this, QStringLiteral("imgManKeys"), 1);
    QLabel* Label5 = addLabel(
        this, QStringLiteral("Use the options below to modify the properties of this macro."),
        {48, 6, 302, 34}, QStringLiteral("Label5"));
    Label5->setWordWrap(true);

    addLabel(this, QStringLiteral("Type:"), {48, 46, 40, 17});
    lblMacroType = addLabel(this, {}, {90, 46, 260, 17}, QStringLiteral("lblMacroType"));
}

void TfrmProperties::buildMacroRows() {
    addLabel(this, QStringLiteral("Name:"), {8, 74, 80, 17});
    edtMacroName = addEdit(this, QStringLiteral("edtMacroName"), {90, 70, 260, 22});
    edtMacroName->setMaxLength(50);

    // The FileName row; Edit Macro and the two speed options take its place for the kinds
    // that show them.
    lblF = addLabel(this, QStringLiteral("FileName:"), {8, 106, 80, 17}, QStringLiteral("lblF"));
    edtFileName = addEdit(this, QStringLiteral("edtFileName"), {90, 102, 180, 22});
    cmdBrowse =
        addButton(this, QStringLiteral("cmdBrowse"), QStringLiteral("&Browse"), {276, 101, 74, 25});
    cmdEditManKeys = addButton(this, QStringLiteral("cmdEditManKeys"),
                               QStringLiteral("&Edit Macro"), {276, 101, 74, 25});
    optNormalSpeed =
        new QRadioButton(QStringLiteral("Play this macro back at its recorded speed."), this);
    optNormalSpeed->setObjectName(QStringLiteral("optNormalSpeed"));
    optNormalSpeed->setGeometry(8, 98, 342, 20);
    optNormalSpeed->setChecked(true);
    optHighSpeed = new QRadioButton(QStringLiteral("Play this macro back at high speed"), this);
    optHighSpeed->setObjectName(QStringLiteral("optHighSpeed"));
    optHighSpeed->setGeometry(8, 118, 342, 20);

    // The Parameters and Start In rows; "Triggers..." heads the rows below in their place.
    lblParams = addLabel(this, QStringLiteral("Parameters:"), {8, 148, 80, 17},
                         QStringLiteral("lblParams"));
    edtParameters = addEdit(this, QStringLiteral("edtParameters"), {90, 144, 260, 22});
    lblStartIn =
        addLabel(this, QStringLiteral("Start In:"), {8, 178, 80, 17}, QStringLiteral("lblStartIn"));
    edtStartIn = addEdit(this, QStringLiteral("edtStartIn"), {90, 174, 228, 22});
    cmdStartIn =
        addButton(this, QStringLiteral("cmdStartIn"), QStringLiteral(".."), {324, 173, 26, 25});
    lblTriggers = addLabel(this, QStringLiteral("Triggers..."), {8, 178, 342, 17},
                           QStringLiteral("lblTriggers"));
}

void TfrmProperties::buildTriggerRows() {
    addLabel(this, QStringLiteral("HotKey:"), {8, 210, 80, 17});
    HotKey1->setObjectName(QStringLiteral("HotKey1"));
    HotKey1->setGeometry(90, 206, 260, 22);
    addLabel(this, QStringLiteral("Window:"), {8, 240, 80, 17});
    edtTrigger = addEdit(this, QStringLiteral("edtTrigger"), {90, 236, 260, 22});
}

void TfrmProperties::buildRecordPanel() {
    pnlRecord = new QWidget(this);
    pnlRecord->setObjectName(QStringLiteral("pnlRecord"));
    pnlRecord->setGeometry(0, 264, 358, 90);
    auto* rule = new QFrame(pnlRecord);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(8, 0, 342, 4);
    cmdRecord = addButton(pnlRecord, QStringLiteral("cmdRecord"),
                          QStringLiteral("&Start Recording"), {8, 8, 110, 25});
    cmdStop = addButton(pnlRecord, QStringLiteral("cmdStop"), QStringLiteral("Stop &Recording"),
                        {124, 8, 110, 25});
    cmdPlay = addButton(pnlRecord, QStringLiteral("cmdPlay"), QStringLiteral("&Playback"),
                        {240, 8, 110, 25});
    QLabel* Label13 = addLabel(pnlRecord, QStringLiteral("Shift+Ctrl+F12"), {8, 38, 342, 17},
                               QStringLiteral("Label13"));
    QFont bold = Label13->font();
    bold.setBold(true);
    Label13->setFont(bold);
    mmoKeys = new QPlainTextEdit(pnlRecord);
    mmoKeys->setObjectName(QStringLiteral("mmoKeys"));
    mmoKeys->setGeometry(8, 56, 342, 32);
}

void TfrmProperties::buildClosingButtons() {
    // Enter presses OK; Escape cancels (see reject()).
    Button2 = addButton(this, QStringLiteral("Button2"), QStringLiteral("&OK"), {194, 360, 75, 25});
    Button2->setDefault(true);
    cmdCancelProps = addButton(this, QStringLiteral("cmdCancelProps"), QStringLiteral("&Cancel"),
                               {275, 360, 75, 25});
    makeScratchArea(mmoKeys, Button2);
}

void TfrmProperties::orderTabs() {
    // Tab follows the controls as they stand, top to bottom and left to right; the shortcut
    // field was made before the others.
    QWidget* const order[] = {
        edtMacroName,  edtFileName, cmdBrowse,  cmdEditManKeys, optNormalSpeed, optHighSpeed,
        edtParameters, edtStartIn,  cmdStartIn, HotKey1,        edtTrigger,     cmdRecord,
        cmdStop,       cmdPlay,     mmoKeys,    Button2,        cmdCancelProps};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TfrmProperties::showKind() {
    const int kind = m_logic.kind();
    static const QString kTypes[] = {
        {},
        QStringLiteral("Start an Application or Launch a Document"),
        QStringLiteral("Playback Keystrokes"),
        QStringLiteral("Playback Mouse and Keyboard"),
        QStringLiteral("Playback Manually Created Keystrokes"),
    };
    lblMacroType->setText(kTypes[kind]);
    const bool application = kind == 1;
    const bool journal = kind == 2 || kind == 3;
    imgStartApp->setVisible(application);
    imgKeys->setVisible(kind == 2);
    imgRecorder->setVisible(kind == 3);
    imgManKeys->setVisible(kind == 4);
    for (QWidget* control :
         {static_cast<QWidget*>(lblF), static_cast<QWidget*>(edtFileName),
          static_cast<QWidget*>(cmdBrowse), static_cast<QWidget*>(lblParams),
          static_cast<QWidget*>(edtParameters), static_cast<QWidget*>(lblStartIn),
          static_cast<QWidget*>(edtStartIn), static_cast<QWidget*>(cmdStartIn)})
        control->setVisible(application);
    pnlRecord->setVisible(journal);
    optNormalSpeed->setVisible(kind == 3);
    optHighSpeed->setVisible(kind == 3);
    cmdEditManKeys->setVisible(kind == 4);
    lblTriggers->setVisible(kind >= 2);
}

void TfrmProperties::showFields(const PropertiesFields& fields) {
    edtMacroName->setText(fields.name);
    HotKey1->setHotKey(fields.hotKey);
    edtTrigger->setText(fields.trigger);
    if (m_logic.kind() == 1) {
        edtFileName->setText(fields.fileName);
        edtParameters->setText(fields.parameters);
        edtStartIn->setText(fields.startIn);
    }
    if (m_logic.kind() == 3)
        (fields.highSpeed ? optHighSpeed : optNormalSpeed)->setChecked(true);
}

PropertiesFields TfrmProperties::fields() const {
    PropertiesFields fields;
    fields.name = edtMacroName->text();
    fields.fileName = edtFileName->text();
    fields.parameters = edtParameters->text();
    fields.startIn = edtStartIn->text();
    fields.trigger = edtTrigger->text();
    fields.hotKey = HotKey1->hotKey();
    fields.highSpeed = optHighSpeed->isChecked();
    return fields;
}

void TfrmProperties::showButtons() {
    const PropertiesButtons& buttons = m_logic.buttons();
    cmdRecord->setEnabled(buttons.cmdRecord);
    cmdStop->setEnabled(buttons.cmdStop);
    cmdPlay->setEnabled(buttons.cmdPlay);
    Button2->setEnabled(buttons.ok);
    cmdCancelProps->setEnabled(buttons.cancel);
}

void TfrmProperties::openRecord(int n) {
    if (m_logic.isOpen())
        return;
    const PropertiesFields fields = m_logic.formShow(n);
    showKind();
    showFields(fields);
    showButtons();
    mmoKeys->clear();
    setWindowModality(Qt::ApplicationModal);
    show();
    runtime::centreOnScreen(this);
    raise();
    activateWindow();
    edtMacroName->setFocus();
}

// The dialog hides itself during a mouse-and-keyboard recording, which would end exec()'s
// loop; so it waits in a loop of its own, until it has closed.
void TfrmProperties::showProperties(int n) {
    if (m_logic.isOpen())
        return;
    openRecord(n);
    QEventLoop loop;
    m_loop = &loop;
    if (m_logic.isOpen())
        loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
}

void TfrmProperties::formClosed() {
    hide();
    if (m_loop)
        m_loop->quit();
}

void TfrmProperties::Button1Click() {
    switch (m_logic.button1Click(fields())) {
    case MacroProperties::After::FocusName:
        edtMacroName->setFocus();
        break;
    case MacroProperties::After::FocusBrowse:
        cmdBrowse->setFocus();
        break;
    case MacroProperties::After::Closed:
    case MacroProperties::After::StayOpen:
        break;
    }
}

// Escape is Cancel, except while a recording runs: Cancel is disabled then, and the keys
// typed belong to the recording.
void TfrmProperties::reject() {
    if (m_logic.isOpen() && !m_logic.isRecording())
        m_logic.cmdCancelPropsClick();
}

// The close box ends a running recording and then acts as Cancel.
void TfrmProperties::closeEvent(QCloseEvent* event) {
    m_logic.formClose();
    event->accept();
}

} // namespace quillet::authoring
