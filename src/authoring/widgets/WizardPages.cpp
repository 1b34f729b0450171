#include "authoring/widgets/WizardPages.h"

#include "authoring/widgets/HotKeyEdit.h"
#include "authoring/widgets/ScriptEditorPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillet::authoring {

namespace {

template <typename Widget> Widget* named(Widget* widget, const char* objectName) {
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

QPushButton* button(const char* objectName, const QString& caption) {
    auto* result = named(new QPushButton(caption), objectName);
    result->setAutoDefault(false); // only "&Next >" answers Enter
    return result;
}

// An option with its explanation indented under it.
QRadioButton* addOption(QVBoxLayout* layout, const char* objectName, const QString& caption,
                        const QString& explanation) {
    auto* option = named(new QRadioButton(caption), objectName);
    layout->addWidget(option);
    QLabel* text = pageText(explanation);
    text->setContentsMargins(24, 0, 0, 8);
    layout->addWidget(text);
    return option;
}

using NamedButton = std::pair<QPushButton**, const char*>;

// The three buttons of a recording page: start, stop and play.
QHBoxLayout* recordingButtons(NamedButton start, NamedButton stop, NamedButton play) {
    auto* row = new QHBoxLayout;
    const QString captions[] = {QStringLiteral("&Start Recording"),
                                QStringLiteral("Stop &Recording"), QStringLiteral("&Playback")};
    int index = 0;
    for (const auto& [slot, objectName] : {start, stop, play}) {
        *slot = button(objectName, captions[index++]);
        row->addWidget(*slot);
    }
    return row;
}

} // namespace

QLabel* pageTitle(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

QLabel* pageText(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

WizardPages::WizardPages(platform::Keyboard& keyboard, HintPresenter& hints, StepDialogs& steps,
                         QWidget* parent)
    : QStackedWidget(parent) {
    m_pages.insert(WizardPage::None, new QWidget);
    addWidget(m_pages[WizardPage::None]);
    buildStart();
    buildName();
    buildHotKey(keyboard);
    buildStartApp();
    buildKeystype();
    buildRecordKeys();
    buildRecordMouse();
    pnlManualKeys = new ScriptEditorPage(hints, steps);
    m_pages.insert(WizardPage::ManualKeys, pnlManualKeys);
    addWidget(pnlManualKeys);
    buildFinished();
}

QWidget* WizardPages::page(WizardPage page) const {
    return m_pages.value(page);
}

QWidget* WizardPages::addPage(WizardPage page, const char* objectName, const QString& title) {
    auto* panel = named(new QWidget, objectName);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(pageTitle(title));
    m_pages.insert(page, panel);
    addWidget(panel);
    return panel;
}

void WizardPages::buildStart() {
    auto* layout =
        static_cast<QVBoxLayout*>(addPage(WizardPage::Start, "pnlStart",
                                          QStringLiteral("What would you like this macro to do?"))
                                      ->layout());
    optRecKeys = addOption(
        layout, "optRecKeys", QStringLiteral("Create a macro using &advanced options."),
        QStringLiteral("This option will allow you to construct a macro that consists of various "
                       "sophistacated options such as typing keys, repeating sequences, working "
                       "with specific windows, pausing, gathering and typing user input, etc.."));
    optRecMouse = addOption(
        layout, "optRecMouse", QStringLiteral("&Playback mouse movements, clicks, and keystrokes."),
        QStringLiteral("Use this option to playback all mouse movements, clicks and keystrokes "
                       "that you record."));
    optStartApp = addOption(
        layout, "optStartApp", QStringLiteral("&Start an Application or Launch a Document"),
        QStringLiteral("This option will allow you to launch any application or document on your "
                       "system as well as instantly access web sites and send eMail with just one "
                       "keystroke."));
    optRecKeys->setChecked(true);
    layout->addStretch();
}

void WizardPages::buildName() {
    auto* layout = static_cast<QVBoxLayout*>(
        addPage(WizardPage::Name, "pnlName", QStringLiteral("Name Your Macro"))->layout());
    layout->addWidget(pageText(
        QStringLiteral("Type a unique name for this macro in the space below and select 'Next'.")));
    edtMacroName = named(new QLineEdit, "edtMacroName");
    edtMacroName->setMaxLength(30);
    layout->addWidget(edtMacroName);
    layout->addStretch();
}

void WizardPages::buildHotKey(platform::Keyboard& keyboard) {
    auto* layout = static_cast<QVBoxLayout*>(
        addPage(WizardPage::HotKey, "pnlHotKey", QStringLiteral("Select Triggers"))->layout());
    const auto group = [&](const QString& heading, const QString& text, QWidget* field,
                           QPushButton* help) {
        auto* box = new QGroupBox(heading);
        auto* grid = new QGridLayout(box);
        grid->addWidget(pageText(text), 0, 0, 1, 2);
        grid->addWidget(field, 1, 0);
        if (help)
            grid->addWidget(help, 1, 1);
        layout->addWidget(box);
    };
    hotKey1 = named(new HotKeyEdit(keyboard), "HotKey1");
    cmdHotKeyHelp = button("cmdHotKeyHelp", QStringLiteral("Help"));
    group(QStringLiteral("Hot Key"), QStringLiteral("Run when a certain set of keys is pressed."),
          hotKey1, cmdHotKeyHelp);
    edtTrigger = named(new QLineEdit, "edtTrigger");
    cmdWinTitleHelp = button("cmdWinTitleHelp", QStringLiteral("Help"));
    group(QStringLiteral("Window Title"), QStringLiteral("Run when a certain window appears."),
          edtTrigger, cmdWinTitleHelp);
    cbShortCuts = named(new QComboBox, "cbShortCuts");
    cbShortCuts->addItems({QStringLiteral("No Shortcut"), QStringLiteral("On Desktop"),
                           QStringLiteral("On Start Menu"), QStringLiteral("On Programs Menu"),
                           QStringLiteral("In StartUp Folder"),
                           QStringLiteral("In Favorites Folder"),
                           QStringLiteral("In Personal Folder")});
    group(QStringLiteral("ShortCut Icon"),
          QStringLiteral("Create a shortcut to launch this macro."), cbShortCuts, nullptr);
    layout->addStretch();
}

void WizardPages::buildStartApp() {
    auto* layout = static_cast<QVBoxLayout*>(
        addPage(WizardPage::StartApp, "pnlStartApp", QStringLiteral("Start an Application"))
            ->layout());
    layout->addWidget(pageText(
        QStringLiteral("Select 'Browse' to choose the application that will be launched.")));
    layout->addWidget(pageText(QStringLiteral(
        "Note that you may enter a document name to launch instead of an executable file. Leave "
        "the parameters and start in folder blank if they are not applicable.")));
    layout->addWidget(pageText(QStringLiteral("Example Command Lines:")));
    for (const char* example : {"C:\\Documents\\Fax Cover.doc", "https://www.example.org/",
                                "mailto:someone@example.org"}) {
        QLabel* line = pageText(QString::fromLatin1(example));
        line->setContentsMargins(16, 0, 0, 0);
        layout->addWidget(line);
    }
    auto* grid = new QGridLayout;
    edtCommandLine = named(new QLineEdit, "edtCommandLine");
    // "< &Back" has Alt+B.
    cmdBrowse = button("cmdBrowse", QStringLiteral("B&rowse"));
    edtParameters = named(new QLineEdit, "edtParameters");
    edtStartIn = named(new QLineEdit, "edtStartIn");
    cmdBrowseFolder = button("cmdBrowseFolder", QStringLiteral("Br&owse"));
    grid->addWidget(new QLabel(QStringLiteral("Command Line:")), 0, 0);
    grid->addWidget(edtCommandLine, 0, 1);
    grid->addWidget(cmdBrowse, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Parameters:")), 1, 0);
    grid->addWidget(edtParameters, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Start In:")), 2, 0);
    grid->addWidget(edtStartIn, 2, 1);
    grid->addWidget(cmdBrowseFolder, 2, 2);
    layout->addLayout(grid);
    layout->addStretch();
}

void WizardPages::buildKeystype() {
    auto* layout =
        static_cast<QVBoxLayout*>(addPage(WizardPage::Keystype, "pnlKeystype",
                                          QStringLiteral("Record just keys or mouse and keys?"))
                                      ->layout());
    optCapture = addOption(
        layout, "optCapture", QStringLiteral("&Only capture keystrokes."),
        QStringLiteral("With this option, Quillet will record all keystrokes as you type them and "
                       "will ignore any mouse movements and clicks."));
    optManual = addOption(
        layout, "optManual", QStringLiteral("Capture all mouse and keyboard actions."),
        QStringLiteral("This option will allow you to record and playback all actions performed "
                       "with your mouse and your keyboard as you perform them."));
    optCapture->setChecked(true);
    layout->addStretch();
}

void WizardPages::buildRecordKeys() {
    auto* layout = static_cast<QVBoxLayout*>(
        addPage(WizardPage::RecordKeys, "pnlRecordKeys", QStringLiteral("Record Keystrokes"))
            ->layout());
    layout->addWidget(pageText(QStringLiteral(
        "Select 'Start Recording' to begin recording each key that you type.  If you need a place "
        "to type you may use the space below.  When you are finshed, select 'Stop Recording'.")));
    layout->addLayout(recordingButtons({&cmdStartKeys, "cmdStartKeys"},
                                       {&cmdStopKeys, "cmdStopKeys"},
                                       {&cmdPlayKeys, "cmdPlayKeys"}));
    mmoKeys = named(new QPlainTextEdit, "mmoKeys");
    layout->addWidget(mmoKeys, 1);
    layout->addWidget(pageText(QStringLiteral(
        "Note that you do not have to type in the above box for the keys to be recorded.  Special "
        "keys such as Ctrl and Alt will not show up, but are recorded nonetheless.")));
}

void WizardPages::buildRecordMouse() {
    auto* layout = static_cast<QVBoxLayout*>(addPage(WizardPage::RecordMouse, "pnlRecordMouse",
                                                     QStringLiteral("Record Mouse and Keyboard"))
                                                 ->layout());
    // pre-wrap keeps the double spaces between the sentences.
    auto* text = new QLabel(QStringLiteral(
        "<span style=\"white-space: pre-wrap\">Select 'Start Recording' to begin recording all "
        "mouse movements, clicks and keystrokes.  "
        "When you are finshed type <b>Shift+Ctrl+F12</b> to end recording.  To cancel playback "
        "press 'Esc'.</span>"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addLayout(recordingButtons({&cmdRecordMouse, "cmdRecordMouse"},
                                       {&cmdStopMouse, "cmdStopMouse"},
                                       {&cmdPlayMouse, "cmdPlayMouse"}));
    auto* speed = new QGroupBox(QStringLiteral("Macro Playback Speed"));
    auto* speedLayout = new QVBoxLayout(speed);
    optNormalSpeed =
        named(new QRadioButton(QStringLiteral("Play this macro back at its recorded speed.")),
              "optNormalSpeed");
    optHighSpeed = named(new QRadioButton(QStringLiteral("Play this macro back at high speed.")),
                         "optHighSpeed");
    optNormalSpeed->setChecked(true);
    speedLayout->addWidget(optNormalSpeed);
    speedLayout->addWidget(optHighSpeed);
    layout->addWidget(speed);
    layout->addStretch();
}

void WizardPages::buildFinished() {
    auto* layout = static_cast<QVBoxLayout*>(
        addPage(WizardPage::Finished, "pnlFinished", QStringLiteral("Finished"))->layout());
    layout->addWidget(pageText(QStringLiteral(
        "To complete the creation this macro select 'Finished'.  To modify any previous settings "
        "select 'Back'.")));
    auto* form = new QFormLayout;
    const auto row = [&](const QString& caption, const char* objectName) {
        QLabel* value = named(pageText(QString()), objectName);
        form->addRow(caption, value);
        return value;
    };
    lblSummaryName = row(QStringLiteral("Macro Name:"), "lblSummaryName");
    lblSummaryType = row(QStringLiteral("Macro Type:"), "lblSummaryType");
    lblSummaryShortcut = row(QStringLiteral("Shortcut Keys:"), "lblSummaryShortcut");
    lblSummaryTrigger = row(QStringLiteral("Window Trigger:"), "lblSummaryTrigger");
    layout->addLayout(form);
    layout->addStretch();
}

} // namespace quillet::authoring
