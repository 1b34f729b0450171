#pragma once

#include "TypingFigures.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace bench {

// A fresh witness for each measurement, so that none depends on what came before: a
// terminal in raw mode of type Witness (made with a title and a file) that writes what it
// receives to the file, focused with focus() before anything is typed.
template <typename Witness> class FreshWitnesses {
public:
    explicit FreshWitnesses(std::function<bool(Witness&)> focus) : m_focus(std::move(focus)) {}

    // What measure(received) found with a fresh witness titled title.
    Figures measure(const QString& title,
                    const std::function<Figures(const Received& received)>& measure) {
        Witness witness(title, m_dir.filePath(title));
        m_focus(witness);
        return measure([&witness] { return witness.received(); });
    }
    Figures timeTyping(const QString& title, const QString& text, const Typist& type) {
        return measure(title, [&](const Received& received) {
            return bench::timeTyping(text, type, received);
        });
    }
    Figures typeShortCalls(const QString& title, const Typist& type) {
        return measure(
            title, [&](const Received& received) { return bench::typeShortCalls(type, received); });
    }

private:
    QTemporaryDir m_dir;
    std::function<bool(Witness&)> m_focus;
};

} // namespace bench
