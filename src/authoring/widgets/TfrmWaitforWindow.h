#pragma once

#include "authoring/widgets/StepDialog.h"

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::platform {
class Dialogs;
}

namespace quillet::authoring {

// The wait-for-window dialog: a window title and a time-out give "<<LOOKFOR:" + title +
// separator + "SECS:" or "MINS:" + time + ">>", the separator read from the catalogue.
class TfrmWaitforWindow : public StepDialog {
    Q_OBJECT
public:
    TfrmWaitforWindow(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
                      QWidget* parent = nullptr);

private:
    void cmdOKClick();

    catalogue::MacroCatalogue& m_catalogue;
    platform::Dialogs& m_dialogs;
    QLineEdit* m_edtWinTitle;
    QLineEdit* m_edtTime;
    QRadioButton* m_optSeconds;
    QRadioButton* m_optMinutes;
};

} // namespace quillet::authoring
