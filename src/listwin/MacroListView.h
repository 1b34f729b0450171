#pragma once

#include <QTreeWidget>

namespace quillet::listwin {

// The report-style list of the macro list window. It reports mouse and key releases and
// double clicks after it has handled them itself, so the selection they make is known.
class MacroListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit MacroListView(QWidget* parent = nullptr);

signals:
    void mouseReleased(Qt::MouseButton button);
    void keyReleased();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace quillet::listwin
