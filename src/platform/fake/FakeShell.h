/*
 * Records each open() call with its three arguments and starts nothing; Call compares every field,
 * so tests can match whole calls.
 */
#pragma once

#include "platform/Shell.h"

#include <QList>

namespace quillet::platform {

class FakeShell : public Shell {
public:
    struct Call {
        QString file;
        QString parameters;
        QString folder;
        bool operator==(const Call&) const = default;
    };

    void open(const QString& file, const QString& parameters, const QString& folder) override {
        calls.append({file, parameters, folder});
    }

    QList<Call> calls;
};

} // namespace quillet::platform
