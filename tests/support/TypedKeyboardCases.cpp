/*
 * Builds the shared typing tables as plain vectors of TypedCase rows and feeds any number of them
 * into a QtTest data function, so each desktop's test can join these rows with its own in a single
 * call to addTypedRows.
 */
#include "support/TypedKeyboardCases.h"

#include <QTest>

namespace quillet::testing {

// Expected bytes are what a raw terminal gets: {ENTER} arrives as a carriage return, ^A as byte 1,
// and a ~ prefix shifts the next letter, so "x~é~ü" becomes "xÉÜ" in UTF-8.
std::vector<TypedCase> typedOnEveryDesktop() {
    return {
        {"letters in both cases", QStringLiteral("abcXYZ qQ"), "abcXYZ qQ", false},
        {"digits", QStringLiteral("0123456789"), "0123456789", false},
        {"punctuation needing Shift", QStringLiteral("!\"#$%&*()_+:<>?|~^@{}"),
         "!\"#$%&*()_+:<>?|~^@{}", true},
        {"a brace alone", QStringLiteral("{"), "{", false},
        {"Enter and Tab", QStringLiteral("a{ENTER}b{TAB}c"), "a\rb\tc", false},
        {"a script's tab and carriage return", QStringLiteral("a\tb\rc"), "a\tb\rc", true},
        {"Ctrl prefix", QStringLiteral("^c^A"), "\x03\x01", false},
        {"Latin-1 letters", QStringLiteral("éüß"), QStringLiteral("éüß").toUtf8(), false},
        {"accented letters and the euro sign", QStringLiteral("é€ü"),
         QStringLiteral("é€ü").toUtf8(), true},
        {"Shift prefix on accented letters", QStringLiteral("x~é~ü"),
         QStringLiteral("xÉÜ").toUtf8(), false},
    };
}

std::vector<TypedCase> typedOnBoundKeys() {
    return {
        {"characters no key has", QStringLiteral("€✓中"), QStringLiteral("€✓中").toUtf8(), true},
        {"outside the basic plane", QStringLiteral("a😀b"), QStringLiteral("a😀b").toUtf8(), true},
    };
}

// The columns must exist before any row, in the order each row streams its values below; rows of
// later tables follow those of earlier ones.
void addTypedRows(std::initializer_list<std::vector<TypedCase>> tables) {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("perCharacter");
    for (const std::vector<TypedCase>& table : tables)
        for (const TypedCase& row : table)
            QTest::newRow(row.name) << row.keys << row.expected << row.perCharacter;
}

} // namespace quillet::testing
