#pragma once

#include <QTreeWidget>

namespace quillet::listwin {

// The report-style list of the macro list window. It reports double clicks after it has
// handled them itself, so the selection they make is known.
class MacroListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit MacroListView(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace quillet::listwin
