#pragma once

#include <QString>

namespace quillet::platform {

// The desktop's "open" operation: starts a program, or opens a document, folder or web
// address with its default handler. Failures are not reported.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void open(const QString& file, const QString& parameters, const QString& folder) = 0;
};

} // namespace quillet::platform
