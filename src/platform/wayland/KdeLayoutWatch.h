#pragma once

#include <QObject>

namespace quillet::platform {

// Which of the user's keyboard layouts is the current one on KDE Plasma, as KWin tells it
// on the session bus (org.kde.keyboard, which it offers while the user has more than one
// layout): the index of the layout in the keymap. 0 without the service.
class KdeLayoutWatch : public QObject {
    Q_OBJECT
public:
    explicit KdeLayoutWatch(QObject* parent = nullptr);

    unsigned layout() const { return m_layout; }

private slots:
    void layoutChanged(uint index);

private:
    unsigned m_layout = 0;
};

} // namespace quillet::platform
