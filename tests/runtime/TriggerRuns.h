#pragma once

#include "catalogue/MacroCatalogue.h"
#include "platform/WindowSystem.h"
#include "platform/fake/FakeDialogs.h"
#include "runtime/WindowTriggerPoll.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace quillet::testing {

// A catalogue with one macro triggered by windows titled "trigger me", watched on real
// windows from the moment it is made: the windows its macro ran for, in order.
class TriggerRuns {
public:
    explicit TriggerRuns(platform::WindowSystem& windows) {
        QFile file(m_dir.filePath(QStringLiteral("macros.ini")));
        if (file.open(QIODevice::WriteOnly))
            file.write("[Main]\nEntries=1\n[Macro1]\nName=m1\nTrigger=trigger me\n");
        file.close();
        m_catalogue = std::make_unique<catalogue::MacroCatalogue>(m_dir.path() + u'/');
        m_poll = std::make_unique<runtime::WindowTriggerPoll>(
            *m_catalogue, windows, dialogs, [this](int) {
                // The window it runs for is recorded before it runs.
                runs.append(m_catalogue->readRecord(1, QStringLiteral("FoundHandle"), {})
                                .split(u',')
                                .last()
                                .toULongLong());
            });
        m_poll->start();
    }

    QList<platform::WindowId> runs;
    platform::FakeDialogs dialogs;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<catalogue::MacroCatalogue> m_catalogue;
    std::unique_ptr<runtime::WindowTriggerPoll> m_poll;
};

} // namespace quillet::testing
