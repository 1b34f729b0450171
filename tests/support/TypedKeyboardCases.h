#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <vector>

// The typing tables the desktops' keyboard tests share: keys sent, and the bytes a terminal
// in raw mode receives for them. Each desktop adds rows of its own (its terminal's escape
// sequences, its layout's levels).
namespace quillet::testing {

struct TypedCase {
    const char* name;
    QString keys;
    QByteArray expected;
    bool perCharacter; // one character a call, as scripts type; else one key string
};

// What every desktop types the same on a US layout with AltGr characters (é, ü, ß, € on
// the AltGr level; on the desktops that bind keys of their own, on spare keys).
std::vector<TypedCase> typedOnEveryDesktop();

// Characters on no layout at all, which only a keyboard that binds keys of its own types.
std::vector<TypedCase> typedOnBoundKeys();

// Adds the columns keys, expected and perCharacter and the rows of tables to the current
// _data function.
void addTypedRows(std::initializer_list<std::vector<TypedCase>> tables);

} // namespace quillet::testing
