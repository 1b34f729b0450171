/*
 * Drives sway from outside through the swaymsg command: the window tree comes back as JSON and is
 * searched depth first, titles are polled until a window shows or takes focus, and foot terminals
 * stand in for other programs' windows, a witness one appending every raw byte it gets to a file
 * that received() reads back.
 */
#include "support/WaylandTestDesk.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace quillet::testing {

namespace {

// The first node of sway's tree that matches, depth first; an empty object for none.
QJsonObject findNode(const QJsonObject& node,
                     const std::function<bool(const QJsonObject&)>& wanted) {
    // The node itself is tested before its tiled children and then its floating ones, so an outer
    // container wins over a window inside it.
    if (wanted(node))
        return node;
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            if (QJsonObject found = findNode(child.toObject(), wanted); !found.isEmpty())
                return found;
    return {};
}

QJsonObject tree() {
    return QJsonDocument::fromJson(swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}))
        .object();
}

} // namespace

QByteArray swaymsg(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("swaymsg"), arguments);
    // A timeout or failure only warns; whatever reached standard output is still returned,
    // possibly nothing.
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        qWarning("swaymsg %s: %s", qPrintable(arguments.join(u' ')),
                 process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

QJsonObject focusedWindow() {
    return findNode(tree(), [](const QJsonObject& node) {
        return node.value(QLatin1String("focused")).toBool();
    });
}

QString focusedTitle() {
    return focusedWindow().value(QLatin1String("name")).toString();
}

bool dropBinding(const QString& combination) {
    QProcess process;
    process.start(QStringLiteral("swaymsg"),
                  {QStringLiteral("unbindsym --no-repeat ") + combination});
    process.waitForFinished(10000);
    return QJsonDocument::fromJson(process.readAllStandardOutput())
        .array()
        .first()
        .toObject()
        .value(QLatin1String("success"))
        .toBool();
}

bool isShown(const QString& title) {
    // Requiring an app_id key keeps a workspace or output carrying the same name from counting as
    // a window.
    return !findNode(tree(), [&title](const QJsonObject& node) {
                return node.value(QLatin1String("name")).toString() == title &&
                       node.contains(QLatin1String("app_id"));
            }).isEmpty();
}

bool waitUntilShown(const QString& title) {
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (isShown(title))
            return true;
        QTest::qWait(20);
    }
    return false;
}

void focus(const QString& title) {
    // The criteria anchor the title at both ends, so a longer title containing it does not match.
    swaymsg({QStringLiteral("[title=\"^%1$\"] focus").arg(title)});
}

Foot::Foot(const QString& title, const QString& command) : m_title(title) {
    m_process.start(QStringLiteral("foot"), {QStringLiteral("-T"), title, QStringLiteral("sh"),
                                             QStringLiteral("-c"), command});
    m_process.waitForStarted();
}

Foot::~Foot() {
    m_process.kill();
    m_process.waitForFinished();
}

bool Foot::waitUntilShown() const {
    return testing::waitUntilShown(m_title);
}

// The shell puts the terminal in raw mode without echo first, optionally turns on mouse reporting,
// then replaces itself with cat so every byte goes straight to the file; the file first appears
// when that redirection runs.
FootWitness::FootWitness(const QString& title, const QString& file, bool reportsMouse)
    : m_title(title), m_file(file),
      m_foot(title, QStringLiteral("stty raw -echo; %1exec cat >> '%2'")
                        .arg(reportsMouse ? QStringLiteral("printf '\\033[?1000h\\033[?1006h'; ")
                                          : QString(),
                             file)) {}

bool FootWitness::waitUntilFocused() const {
    if (!m_foot.waitUntilShown())
        return false;
    focus(m_title);
    const QDeadlineTimer deadline(10000);
    // Focus is asked for only once; the loop then waits both for sway to report it and for the
    // file that shows the shell is set up.
    while (!(QFile::exists(m_file) && focusedTitle() == m_title))
        if (deadline.hasExpired())
            return false;
        else
            QTest::qWait(20);
    return true;
}

QByteArray FootWitness::received() const {
    QFile file(m_file);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace quillet::testing
