#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

#include <map>

// Checks a shown window the way a careful reader and a keyboard user meet it: every text
// fits its control, each accelerator belongs to one control, and Tab visits the controls
// in reading order. Each returns the faults found, as readable lines.
namespace quillet::testing {

inline QString describe(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Shown as the user sees it: the widget and all its parents up to the window are visible.
inline bool showing(const QWidget* widget) {
    return widget->isVisibleTo(widget->window()) && widget->window()->isVisible();
}

inline QList<QWidget*> showingChildren(QWidget* window) {
    QList<QWidget*> widgets;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (showing(child) && child->window() == window)
            widgets.append(child);
    return widgets;
}

// The text a label shows, without its markup and accelerator marks.
inline QString plainText(const QLabel* label) {
    QString text = label->text();
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    return text;
}

inline QStringList unfittedTexts(QWidget* window) {
    QStringList faults;
    const auto fault = [&](const QWidget* widget, const QString& text) {
        faults.append(describe(window) + u'/' + describe(widget) + QStringLiteral(": \"") + text +
                      u'"');
    };
    for (QWidget* widget : showingChildren(window)) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            const QRect room = label->contentsRect();
            const QString text = plainText(label);
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    fault(label, text);
            } else {
                const QFontMetrics metrics(label->font());
                const QSize needed = metrics.size(Qt::TextShowMnemonic, text);
                if (needed.width() > room.width() || needed.height() > room.height())
                    fault(label, text);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const QSize hint = button->sizeHint();
            // A push button's hint includes the style's minimum width; what matters is the
            // text with the button's own frame and padding.
            QStyleOptionButton option;
            option.initFrom(button);
            const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            const QSize needed = qobject_cast<QPushButton*>(button)
                                     ? button->style()->sizeFromContents(QStyle::CT_PushButton,
                                                                         &option, text, button)
                                     : hint;
            if (needed.width() > button->width() || text.height() > button->height())
                fault(button, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->fontMetrics().horizontalAdvance(group->title()) > group->width())
                fault(group, group->title());
        } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            const QHeaderView* header = tree->header();
            const int margin = 2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin);
            for (int column = 0; column < tree->columnCount(); ++column) {
                const int width = header->sectionSize(column);
                const QString title = tree->headerItem()->text(column);
                if (header->fontMetrics().horizontalAdvance(title) + margin > width)
                    fault(tree, title);
                for (int row = 0; row < tree->topLevelItemCount(); ++row) {
                    const QTreeWidgetItem* item = tree->topLevelItem(row);
                    const int icon = item->icon(column).isNull() ? 0 : tree->iconSize().width();
                    const int needed =
                        tree->fontMetrics().horizontalAdvance(item->text(column)) + icon + margin;
                    if (!item->text(column).isEmpty() && needed > width)
                        fault(tree, item->text(column));
                }
            }
        }
    }
    // The title bar shows the title beside the window menu and three buttons at most.
    const int titleRoom = window->width() - 100;
    QFont titleFont = window->font();
    titleFont.setBold(true);
    if (QFontMetrics(titleFont).horizontalAdvance(window->windowTitle()) > titleRoom)
        fault(window, window->windowTitle());
    return faults;
}

// Accelerators of the controls the user can reach; a label's belongs to its buddy.
inline QStringList duplicateAccelerators(QWidget* window) {
    std::map<QString, QStringList> owners;
    for (QWidget* widget : showingChildren(window)) {
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            text = label->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            text = group->title();
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        if (!mnemonic.isEmpty())
            owners[mnemonic.toString()].append(describe(widget));
    }
    QStringList faults;
    for (const auto& [key, names] : owners)
        if (names.size() > 1)
            faults.append(describe(window) + u' ' + key + QStringLiteral(": ") +
                          names.join(QStringLiteral(", ")));
    return faults;
}

// Whether b comes after a when the window is read line by line, left to right. Controls
// whose heights overlap stand on one line.
inline bool readsAfter(const QWidget* a, const QWidget* b) {
    const QRect ra(a->mapTo(a->window(), QPoint()), a->size());
    const QRect rb(b->mapTo(b->window(), QPoint()), b->size());
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
    if (overlap > std::min(ra.height(), rb.height()) / 2)
        return rb.left() > ra.left();
    return rb.top() > ra.top();
}

inline bool takesTab(const QWidget* widget) {
    return showing(widget) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Presses Tab from the window's first control until the focus comes back to it. The focus must
// visit every control that takes it by Tab, in reading order, and never stay in one (a multi-line
// field keeps Tab only when it is not meant to be left).
inline QStringList tabOrderFaults(QWidget* window) {
    QStringList faults;
    QWidget* first = window->nextInFocusChain();
    while (first != window && !(takesTab(first) && first->window() == window))
        first = first->nextInFocusChain();
    if (first == window)
        return faults; // nothing to tab to
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{first};
    for (int step = 0; step < 60; ++step) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* to = QApplication::focusWidget();
        if (to == from) {
            faults.append(describe(window) + QStringLiteral(": Tab stays in ") + describe(from));
            return faults;
        }
        if (to == first)
            break;
        visited.append(to);
    }
    for (qsizetype i = 1; i < visited.size(); ++i)
        if (!readsAfter(visited[i - 1], visited[i]))
            faults.append(describe(window) + QStringLiteral(": Tab from ") +
                          describe(visited[i - 1]) + QStringLiteral(" goes back to ") +
                          describe(visited[i]));
    for (QWidget* widget : showingChildren(window)) {
        const auto* radio = qobject_cast<QRadioButton*>(widget);
        const bool skippedRadio = radio && radio->autoExclusive() && !radio->isChecked();
        if (takesTab(widget) && !skippedRadio && !widget->focusProxy() && !visited.contains(widget))
            faults.append(describe(window) + QStringLiteral(": Tab never reaches ") +
                          describe(widget));
    }
    return faults;
}

} // namespace quillet::testing
