#include "platform/wayland/SwayBindings.h"

#include "platform/HotKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <wordexp.h>
#include <xkbcommon/xkbcommon.h>

namespace quillet::platform::wayland {

namespace {

// A combination as sway compares them: the modifier mask and the key symbol.
struct Combination {
    std::uint32_t modifiers = 0;
    xkb_keysym_t keysym = XKB_KEY_NoSymbol;
    bool operator==(const Combination&) const = default;
};

// The modifier names sway takes, in either case, with their masks.
std::uint32_t modifierMask(const QString& name) {
    static const QHash<QString, std::uint32_t> masks{
        {QStringLiteral("shift"), 1u << 0},   {QStringLiteral("caps"), 1u << 1},
        {QStringLiteral("lock"), 1u << 1},    {QStringLiteral("ctrl"), 1u << 2},
        {QStringLiteral("control"), 1u << 2}, {QStringLiteral("mod1"), 1u << 3},
        {QStringLiteral("alt"), 1u << 3},     {QStringLiteral("mod2"), 1u << 4},
        {QStringLiteral("mod3"), 1u << 5},    {QStringLiteral("mod4"), 1u << 6},
        {QStringLiteral("super"), 1u << 6},   {QStringLiteral("logo"), 1u << 6},
        {QStringLiteral("mod5"), 1u << 7}};
    return masks.value(name.toLower(), 0);
}

// nullopt for what is no key combination (a mouse button, a name xkb does not know).
std::optional<Combination> parseCombination(const QString& text) {
    Combination combination;
    const QStringList parts = text.split(u'+');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const std::uint32_t mask = modifierMask(parts[i]);
        if (mask == 0)
            return std::nullopt;
        combination.modifiers |= mask;
    }
    // Letters count in either case: a binding of K stands in the way of one of k.
    combination.keysym = xkb_keysym_to_lower(
        xkb_keysym_from_name(parts.last().toUtf8().constData(), XKB_KEYSYM_CASE_INSENSITIVE));
    if (combination.keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    return combination;
}

// The configuration's logical lines: continuations joined, comments and blank lines left
// out, each line of a block preceded by the lines that opened it.
QStringList logicalLines(const QString& config) {
    QString joined = config;
    joined.replace(QRegularExpression(QStringLiteral("\\\\\\n")), QString());
    QStringList lines;
    QStringList openers;
    for (const QString& raw : joined.split(u'\n')) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line == u'}') {
            if (!openers.isEmpty())
                openers.removeLast();
            continue;
        }
        if (line.endsWith(u'{')) {
            openers.append(line.chopped(1).trimmed());
            continue;
        }
        lines.append((openers + QStringList{line}).join(u' '));
    }
    return lines;
}

// Variables by name, longest names first, with their values.
using Variables = QList<std::pair<QString, QString>>;

// How deep included files may include others: sway itself refuses a file that includes
// itself, and nothing real nests deeper.
constexpr int kIncludeDepth = 8;
// Longer values are no key names: a variable doubled line by line must not eat the memory.
constexpr qsizetype kLongestValue = 4096;

// Expands the variables of line as sway does: in one pass from the left, the longest name
// that matches at a "$" first, what a value brings in left as it is.
QString expanded(const QString& line, const Variables& variables) {
    QString result;
    qsizetype at = 0;
    for (qsizetype dollar = line.indexOf(u'$'); dollar >= 0; dollar = line.indexOf(u'$', at)) {
        result += QStringView(line).mid(at, dollar - at);
        at = dollar;
        for (const auto& [name, value] : variables)
            if (QStringView(line).mid(dollar).startsWith(name)) {
                result += value;
                at = dollar + name.size();
                break;
            }
        if (at == dollar) {
            result += u'$';
            ++at;
        }
    }
    return result + line.mid(at);
}

// Sets a variable, or sets it anew, keeping the longest names first.
void set(Variables& variables, const QString& name, const QString& value) {
    variables.removeIf([&name](const auto& variable) { return variable.first == name; });
    const auto place = std::find_if(variables.begin(), variables.end(), [&name](const auto& v) {
        return v.first.size() < name.size();
    });
    variables.insert(place, {name, value});
}

// Whether config, and what it includes, binds wanted; it sets variables as sway reads it.
bool bindsIn(const QString& config, const Combination& wanted, Variables& variables,
             const IncludedText& included, int depth) {
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& line : logicalLines(config)) {
        const QStringList words = line.split(blanks);
        if (words.size() >= 3 && words[0] == QLatin1String("set") && words[1].startsWith(u'$')) {
            const QString value = expanded(words.mid(2).join(u' '), variables);
            if (value.size() <= kLongestValue)
                set(variables, words[1], value);
            continue;
        }
        if (words.size() >= 2 && words[0] == QLatin1String("include") && included &&
            depth < kIncludeDepth) {
            if (bindsIn(included(expanded(words.mid(1).join(u' '), variables)), wanted, variables,
                        included, depth + 1))
                return true;
            continue;
        }
        if (words[0] != QLatin1String("bindsym"))
            continue;
        const QStringList binding = expanded(line, variables).split(blanks);
        const auto keys = std::find_if(binding.begin() + 1, binding.end(), [](const QString& word) {
            return !word.startsWith(QLatin1String("--"));
        });
        if (keys != binding.end() && parseCombination(*keys) == wanted)
            return true;
    }
    return false;
}

} // namespace

QString swayCombination(std::uint32_t modifiers, std::uint32_t keysym) {
    char name[64];
    if (keysym == 0 || xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
        return {};
    QString combination;
    if (modifiers & ModControl)
        combination += QStringLiteral("Ctrl+");
    if (modifiers & ModAlt)
        combination += QStringLiteral("Mod1+");
    if (modifiers & ModShift)
        combination += QStringLiteral("Shift+");
    return combination + QString::fromLatin1(name);
}

bool configBinds(const QString& config, const QString& combination, const IncludedText& included) {
    const auto wanted = parseCombination(combination);
    if (!wanted)
        return false;
    Variables variables;
    return bindsIn(config, *wanted, variables, included, 0);
}

QString includedFiles(const QString& pattern) {
    wordexp_t words{};
    if (::wordexp(pattern.toLocal8Bit().constData(), &words, WRDE_NOCMD) != 0)
        return {};
    QString text;
    for (std::size_t i = 0; i < words.we_wordc; ++i) {
        QFile file(QString::fromLocal8Bit(words.we_wordv[i]));
        if (QFileInfo(file).isAbsolute() && file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll()) + u'\n';
    }
    ::wordfree(&words);
    return text;
}

QString bindingCommand(const QString& prefix, int id) {
    return QStringLiteral("nop ") + prefix + QString::number(id);
}

std::optional<int> boundIdOfEvent(const QJsonObject& event, const QString& prefix) {
    if (event.value(QLatin1String("change")).toString() != QLatin1String("run"))
        return std::nullopt;
    const QString command =
        event.value(QLatin1String("binding")).toObject().value(QLatin1String("command")).toString();
    const QString start = bindingCommand(prefix, 0).chopped(1);
    if (!command.startsWith(start))
        return std::nullopt;
    bool isNumber = false;
    const int id = command.mid(start.size()).toInt(&isNumber);
    if (!isNumber || bindingCommand(prefix, id) != command)
        return std::nullopt;
    return id;
}

} // namespace quillet::platform::wayland
