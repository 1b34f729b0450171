#pragma once

#include <QDialog>

namespace quillet::app {

// "About Quillet": the product and its version, the maker's notice and contact, and OK.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

} // namespace quillet::app
