#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace quillet::common {

// Calls help when F1 is released anywhere in a window: key releases reach the filter
// before the window's controls, wherever the focus is. Controls must exist when it is made.
class HelpKeyFilter : public QObject {
    Q_OBJECT
public:
    HelpKeyFilter(QWidget* window, std::function<void()> help);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);

    std::function<void()> m_help;
};

} // namespace quillet::common
