#pragma once

#include <QFrame>

namespace quillet::listwin {

// The banner at the top of the macro list window: the program's name on black.
class Banner : public QFrame {
    Q_OBJECT
public:
    explicit Banner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillet::listwin
