#pragma once

#include <QString>

#include <stdexcept>

namespace quillet {

// An error that ends the running operation and reaches the user as a message box.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace quillet
