#pragma once

#include <QString>

namespace quillet::authoring {

// Shows an explanatory hint before an authoring action, while hints are switched on.
class HintPresenter {
public:
    virtual ~HintPresenter() = default;
    virtual void showHint(const QString& text) = 0;
};

} // namespace quillet::authoring
