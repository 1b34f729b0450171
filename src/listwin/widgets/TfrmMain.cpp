/*
 * Builds the macro list window and places its controls by fixed layout rules. Its controls are the
 * banner, the list, five buttons, a status bar and a pop-up menu with a Create Shortcut submenu.
 * User actions go to MacroListLogic. The logic's change signals come back through showRows,
 * showCommands and showSelection, and through a lambda for the status text. Selections made in the
 * list flow back through reportSelection, which m_showingRows silences while the rows are rebuilt.
 * buildControls must run before buildPopupMenu, which connects to the list, and before the resize,
 * which reads the button places it computes.
 */
#include "listwin/widgets/TfrmMain.h"

#include "common/CallIfSet.h"
#include "common/ShortcutText.h"
#include "common/widgets/HelpKeyFilter.h"
#include "common/widgets/RowIcons.h"
#include "listwin/widgets/Banner.h"
#include "listwin/widgets/MacroListView.h"
#include "platform/ErrorReport.h"
#include "runtime/WindowTriggerPoll.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace quillet::listwin {

namespace {

// The designed client size. The width grows only when the buttons need more room.
constexpr int kClientWidth = 413;
constexpr int kClientHeight = 316;
// The layout rules count from the outer height of a window whose frame adds this much to
// the client height. The frame a window manager draws varies, so the rules are applied to
// the client height plus this fixed amount and the layout looks the same everywhere.
constexpr int kFrameHeight = 27;
constexpr int kBannerHeight = 37;
constexpr int kStatusHeight = 20;

// The designed left edge and width of Help, New, Edit, Delete and Hide, in that order.
constexpr std::array<ButtonPlace, 5> kButtons{{{3, 55}, {59, 86}, {147, 86}, {235, 86}, {323, 86}}};
constexpr int kButtonHeight = 21;

// One entry of the Create Shortcut submenu. Its position in kShortcutPlaces plus one is the number
// passed to createShortcutClick.
struct ShortcutPlace {
    const char* objectName;
    const char* caption;
};
constexpr std::array<ShortcutPlace, 6> kShortcutPlaces{{
    {"mnuDesktop", "On &Desktop"},
    {"mnuStartMenu", "On &Start Menu"},
    {"mnuProgramsMenu", "On &Programs Menu"},
    {"mnuStartUpFolder", "In Start&Up Folder"},
    {"mnuFavorites", "In &Favorites Folder"},
    {"mnuPersonal", "In P&ersonal Folder"},
}};

// The width a button needs to show its caption whole.
int captionWidth(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    // The style adds its own frame and margins to the size of the text. With TextShowMnemonic an
    // ampersand is not measured as a character.
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button).width();
}

// The width of the widest text the Shortcut Keys column can show: every key with all
// three modifiers.
int widestShortcutText(const QFontMetrics& metrics, platform::Keyboard& keyboard) {
    // Measures each of the 255 key codes with the high bits 0xE000 set and keeps the widest
    // advance.
    int widest = 0;
    for (int key = 1; key <= 0xFF; ++key)
        widest = std::max(widest, metrics.horizontalAdvance(common::shortcutDisplayText(
                                      static_cast<std::uint16_t>(0xE000 | key), keyboard)));
    return widest;
}

QPushButton* makeButton(QWidget* parent, const char* objectName, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    return button;
}

QAction* makeAction(QMenu* menu, const char* objectName, const char* caption) {
    // The menu owns the new action; it is returned only so the caller can connect it.
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

} // namespace

TfrmMain::TfrmMain(catalogue::MacroCatalogue& catalogue, platform::Keyboard& keyboard,
                   platform::Dialogs& dialogs, runtime::WindowTriggerPoll& triggers,
                   const common::ProgramActions& actions, QWidget* parent)
    : QWidget(parent), m_logic(catalogue, keyboard, dialogs, actions), m_actions(actions),
      m_dialogs(dialogs),
      m_triggers(triggers), m_icons{common::rowIcon(0), common::rowIcon(1), common::rowIcon(2)} {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Velmora Quillet"));
    buildControls(keyboard);
    buildPopupMenu();
    // The width is the designed 413, or more when the last button's right edge plus a 4-pixel
    // margin goes past it. A Hide button ending at 466 gives a width of 470.
    resize(std::max(kClientWidth, m_buttonPlaces.back().left + m_buttonPlaces.back().width + 4),
           kClientHeight);
    // The window starts far off screen and is moved into view later, on start-up or from the tray.
    move(-2000, -2000); // off the screen until start-up or the tray places it
    // Called explicitly, because the resize above may not deliver a resizeEvent while the window
    // is hidden.
    placeControls();
    // F1 or the help key, caught by a filter on the window, runs the same command as the Help
    // button.
    new common::HelpKeyFilter(this, [this] { m_logic.cmdHelpClick(); });

    connect(&m_logic, &MacroListLogic::rowsChanged, this, &TfrmMain::showRows);
    connect(&m_logic, &MacroListLogic::commandsChanged, this, &TfrmMain::showCommands);
    connect(&m_logic, &MacroListLogic::selectionChanged, this, &TfrmMain::showSelection);
    connect(&m_logic, &MacroListLogic::statusChanged, this,
            [this] { m_status->showMessage(m_logic.statusText()); });
    // Nothing has been emitted yet, so the first enabled state of the buttons and menu items is
    // taken here.
    showCommands();
}

void TfrmMain::buildControls(platform::Keyboard& keyboard) {
    m_imgBanner = new Banner(this);
    m_imgBanner->setObjectName(QStringLiteral("imgBanner"));

    m_lvMacro = new MacroListView(this);
    m_lvMacro->setObjectName(QStringLiteral("lvMacro"));
    m_lvMacro->setColumnCount(3);
    m_lvMacro->setHeaderLabels({QStringLiteral("Macro Name"), QStringLiteral("Shortcut Keys"),
                                QStringLiteral("Window Trigger")});
    // The Shortcut Keys column is as wide as its longest text ("Shift+Ctrl+Alt+F11") at the
    // font in use; the name column gives up what it takes beyond its designed width.
    const int padding = 2 * m_lvMacro->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                        2 * (m_lvMacro->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const int shortcutWidth =
        std::max(90, widestShortcutText(m_lvMacro->fontMetrics(), keyboard) + padding);
    // The name column gives up whatever the shortcut column takes beyond 90, but keeps at least
    // 120. A shortcut width of 140 leaves 150 for names; 190 would leave 100, which is raised to
    // 120.
    m_lvMacro->setColumnWidth(0, std::max(120, 200 - (shortcutWidth - 90)));
    m_lvMacro->setColumnWidth(1, shortcutWidth);
    m_lvMacro->setColumnWidth(2, 105);
    // A fixed, flat list: headers neither sort nor move, rows cannot expand or be edited, and one
    // whole row is selected at a time.
    m_lvMacro->header()->setSectionsClickable(false);
    m_lvMacro->header()->setStretchLastSection(false);
    m_lvMacro->header()->setSectionsMovable(false);
    m_lvMacro->setRootIsDecorated(false);
    m_lvMacro->setItemsExpandable(false);
    m_lvMacro->setUniformRowHeights(true);
    m_lvMacro->setIconSize(QSize(16, 16));
    m_lvMacro->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvMacro->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvMacro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Right clicks are handled by the lambda in buildPopupMenu.
    m_lvMacro->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lvMacro, &MacroListView::doubleClicked, &m_logic, &MacroListLogic::lvMacroDblClick);
    connect(m_lvMacro->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmMain::reportSelection);

    m_cmdHelp = makeButton(this, "cmdHelp", "Help");
    m_cmdNew = makeButton(this, "cmdNew", "New Macro");
    m_cmdProperties = makeButton(this, "cmdProperties", "Edit Macro");
    m_cmdDeleteMacro = makeButton(this, "cmdDeleteMacro", "Delete Macro");
    m_cmdClose = makeButton(this, "cmdClose", "Hide");
    connect(m_cmdHelp, &QPushButton::clicked, &m_logic, &MacroListLogic::cmdHelpClick);
    connect(m_cmdNew, &QPushButton::clicked, &m_logic, &MacroListLogic::cmdNewClick);
    // Edit Macro, like the Properties menu item, runs the double-click command.
    connect(m_cmdProperties, &QPushButton::clicked, &m_logic, &MacroListLogic::lvMacroDblClick);
    connect(m_cmdDeleteMacro, &QPushButton::clicked, &m_logic,
            &MacroListLogic::cmdDeleteMacroClick);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] {
        // The window is hidden before the logic hears of the close.
        hide();
        m_logic.cmdCloseClick();
    });
    // The buttons keep their designed places unless a caption needs more room at the font
    // in use; then they widen alike and stand side by side.
    const std::array<QPushButton*, 5> buttons{m_cmdHelp, m_cmdNew, m_cmdProperties,
                                              m_cmdDeleteMacro, m_cmdClose};
    // Buttons 1 to 4 share one width, the widest of 86 and their captions. Help is sized on its
    // own.
    int wide = kButtons[1].width;
    for (std::size_t i = 1; i < buttons.size(); ++i)
        wide = std::max(wide, captionWidth(buttons[i]));
    int left = kButtons[0].left;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const int width = i == 0 ? std::max(kButtons[0].width, captionWidth(buttons[0])) : wide;
        // A button is never left of its designed place and never overlaps the previous one plus 2
        // pixels. With a shared width of 100: 3, 60, 162, 264, 366.
        left = std::max(left, kButtons[i].left);
        m_buttonPlaces[i] = {left, width};
        left += width + 2;
    }
    // Tab moves from the list through the buttons in left-to-right order.
    setTabOrder(m_lvMacro, m_cmdHelp);
    setTabOrder(m_cmdHelp, m_cmdNew);
    setTabOrder(m_cmdNew, m_cmdProperties);
    setTabOrder(m_cmdProperties, m_cmdDeleteMacro);
    setTabOrder(m_cmdDeleteMacro, m_cmdClose);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("Stat1"));
    // No size grip is shown in the corner of the status bar.
    m_status->setSizeGripEnabled(false);
}

void TfrmMain::buildPopupMenu() {
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    connect(makeAction(m_popupMenu, "mnuNew", "&New Macro"), &QAction::triggered, &m_logic,
            &MacroListLogic::cmdNewClick);
    m_mnuDelete = makeAction(m_popupMenu, "mnuDelete", "&Delete Macro");
    connect(m_mnuDelete, &QAction::triggered, &m_logic, &MacroListLogic::cmdDeleteMacroClick);
    // Clearing the submenu's menuAction is what turns the whole Create Shortcut entry on or off in
    // showCommands.
    m_mnuCreateShortcut = m_popupMenu->addMenu(QStringLiteral("Create Shortcut..."));
    m_mnuCreateShortcut->setObjectName(QStringLiteral("mnuCreateShortcutMenu"));
    m_mnuCreateShortcut->menuAction()->setObjectName(QStringLiteral("mnuCreateShortcut"));
    for (int i = 0; i < static_cast<int>(kShortcutPlaces.size()); ++i) {
        QAction* place = makeAction(m_mnuCreateShortcut, kShortcutPlaces[i].objectName,
                                    kShortcutPlaces[i].caption);
        // i is captured by value, so the six entries pass 1 to 6.
        connect(place, &QAction::triggered, this,
                [this, i] { m_logic.createShortcutClick(i + 1); });
    }
    connect(makeAction(m_popupMenu, "mnuPrint", "Print Macro List"), &QAction::triggered, &m_logic,
            &MacroListLogic::mnuPrintClick);
    m_popupMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    m_mnuProperties = makeAction(m_popupMenu, "mnuProperties", "&Properties");
    connect(m_mnuProperties, &QAction::triggered, &m_logic, &MacroListLogic::lvMacroDblClick);

    connect(m_lvMacro, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu acts on the row under the pointer, so that row is the selected one (none
        // where no row is), whatever the mouse press selected before.
        QTreeWidgetItem* item = m_lvMacro->itemAt(at);
        if (item)
            m_lvMacro->setCurrentItem(item);
        else
            m_lvMacro->clearSelection();
        // The request position is in viewport coordinates, as itemAt expects, so it is mapped from
        // the viewport to place the menu.
        m_popupMenu->popup(m_lvMacro->viewport()->mapToGlobal(at));
    });
}

void TfrmMain::placeControls() {
    // With the designed height of 316 the outer height is 343. The list then runs from 37 for 232
    // pixels, the buttons stand at 272, and the status bar fills 296 to 316.
    const int outerHeight = height() + kFrameHeight;
    m_imgBanner->setGeometry(0, 0, width(), kBannerHeight);
    m_lvMacro->setGeometry(0, kBannerHeight, width(), outerHeight - 111);
    const std::array<QPushButton*, 5> buttons{m_cmdHelp, m_cmdNew, m_cmdProperties,
                                              m_cmdDeleteMacro, m_cmdClose};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(m_buttonPlaces[i].left, outerHeight - 71, m_buttonPlaces[i].width,
                                kButtonHeight);
    // The status bar is placed from the real client height, so it always sits on the bottom edge.
    m_status->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, then the controls are laid out again for the new size.
    QWidget::resizeEvent(event);
    placeControls();
}

void TfrmMain::formCreate() {
    // Each step is run and reported on its own, so a failure in filling the list does not stop the
    // hot keys or the trigger poll.
    platform::reportErrors(m_dialogs, [this] { m_logic.fillMacroList(); });
    platform::reportErrors(m_dialogs, [this] { common::callIfSet(m_actions.bindHotKeySlots); });
    platform::reportErrors(m_dialogs, [this] { m_triggers.start(); });
}

QStringList TfrmMain::rowCaptions() const {
    QStringList captions;
    for (const auto& row : m_logic.rows())
        captions.append(row.caption);
    return captions;
}

void TfrmMain::showRows() {
    // clear and addTopLevelItems change the selection, which must not reach the logic as if the
    // user had chosen it.
    m_showingRows = true;
    m_lvMacro->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(m_logic.rows().size());
    for (const auto& row : m_logic.rows()) {
        auto* item = new QTreeWidgetItem({row.caption, row.shortcut, row.trigger});
        // An icon index outside 0 to 2 takes the nearest icon.
        item->setIcon(0, m_icons[static_cast<std::size_t>(std::clamp(row.icon, 0, 2))]);
        items.append(item);
    }
    m_lvMacro->addTopLevelItems(items);
    m_showingRows = false;
    // The logic's selected row is put back after the rebuild.
    showSelection();
}

void TfrmMain::showSelection() {
    const int row = m_logic.selectedRow();
    if (row < 0)
        m_lvMacro->clearSelection();
    else
        m_lvMacro->setCurrentItem(m_lvMacro->topLevelItem(row));
}

void TfrmMain::showCommands() {
    const CommandStates& commands = m_logic.commands();
    m_cmdDeleteMacro->setEnabled(commands.cmdDeleteMacro);
    m_cmdProperties->setEnabled(commands.cmdProperties);
    m_mnuDelete->setEnabled(commands.mnuDelete);
    m_mnuProperties->setEnabled(commands.mnuProperties);
    m_mnuCreateShortcut->menuAction()->setEnabled(commands.mnuCreateShortcut);
}

void TfrmMain::reportSelection() {
    if (m_showingRows)
        return;
    const QList<QTreeWidgetItem*> selected = m_lvMacro->selectedItems();
    // -1 stands for no selection. A selected row is turned into its index among the list's
    // top-level items.
    const int row = selected.isEmpty() ? -1 : m_lvMacro->indexOfTopLevelItem(selected.first());
    m_logic.setSelection(row);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The logic is told whether the window was visible when the close began. The close is then
    // always accepted.
    m_logic.formCloseQuery(isVisible());
    event->accept();
    QWidget::closeEvent(event);
    // formClosed runs only after the base class has handled the close.
    m_logic.formClosed();
}

} // namespace quillet::listwin
