#include "app/CommandLine.h"
#include "catalogue/MacroCatalogue.h"
#include "listwin/DesktopEntry.h"
#include "listwin/ShellShortcut.h"
#include "platform/fake/FakeDialogs.h"
#include "support/FileWritesFail.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using listwin::ShellShortcuts;
using listwin::UserFolders;

namespace {

// A program that records the arguments it was started with (NUL-separated) and its
// working folder beside itself, each file appearing whole.
const QByteArray kRecorder =
    "#!/bin/sh\n"
    "here=$(dirname \"$0\")\n"
    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$here/args.tmp\"\n"
    "pwd > \"$here/cwd.tmp\"\n"
    "mv \"$here/cwd.tmp\" \"$here/cwd\"\n"
    "mv \"$here/args.tmp\" \"$here/args\"\n";

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What the first reader of the freedesktop rules does with the name: a variant that a
// careless shortcut would start instead (quotes and blanks lost), if it differs.
QString carelessVariant(const QString& name) {
    QString variant = name;
    variant.remove(u'"');
    variant = variant.trimmed();
    return catalogue::upperAscii(variant) == catalogue::upperAscii(name)
               ? QStringLiteral("unrelated")
               : variant;
}

} // namespace

class ShellShortcutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<catalogue::MacroCatalogue> m_catalogue;
    platform::FakeDialogs m_dialogs;
    QString m_program;

    QString path(const QString& relative) const { return m_dir->filePath(relative); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        return env;
    }

    void setNames(const QStringList& names) {
        QByteArray text = "[Main]\nEntries=" + QByteArray::number(names.size()) + "\n";
        for (int n = 1; n <= names.size(); ++n)
            // Quoted, so that the reader keeps blanks and quotes at the ends of the name.
            text += "[Macro" + QByteArray::number(n) + "]\nName=\"" + names[n - 1].toUtf8() +
                    "\"\nType=1\nHotKey=16507\n";
        writeFile(m_catalogue->file().path(), text);
    }

    ShellShortcuts shortcuts() {
        return ShellShortcuts(*m_catalogue, m_dialogs, m_program, UserFolders(environment()));
    }

    // The arguments the recorder gets when a real launcher starts the shortcut file.
    QStringList launch(const QString& desktopFile) {
        const QString here = QFileInfo(m_program).absolutePath();
        QFile::remove(here + QStringLiteral("/args"));
        QProcess gio;
        gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), desktopFile});
        if (!gio.waitForFinished(10000) || gio.exitCode() != 0) {
            qWarning() << gio.readAllStandardError();
            return {QStringLiteral("<launch failed>")};
        }
        if (!QTest::qWaitFor([&] { return QFile::exists(here + QStringLiteral("/args")); }, 10000))
            return {QStringLiteral("<not started>")};
        QStringList arguments =
            QString::fromUtf8(readAll(here + QStringLiteral("/args"))).split(QChar(0));
        arguments.removeLast(); // after the last NUL
        return arguments;
    }

    // desktop-file-validate's complaints; empty when the file is valid.
    static QString validate(const QString& desktopFile) {
        QProcess validator;
        validator.start(QStringLiteral("desktop-file-validate"), {desktopFile});
        if (!validator.waitForFinished(10000))
            return QStringLiteral("desktop-file-validate did not finish");
        const QString output = QString::fromUtf8(validator.readAll());
        return validator.exitCode() == 0 && !output.contains(QStringLiteral("error")) &&
                       !output.contains(QStringLiteral("warning"))
                   ? QString()
                   : output;
    }

private slots:
    void initTestCase() {
        for (const char* tool : {"gio", "desktop-file-validate"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     tool); // installed by scripts/setup
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_catalogue = std::make_unique<catalogue::MacroCatalogue>(m_dir->path() + u'/');
        m_dialogs = {};
        // Blanks, quotes and a dollar sign in the program's own path must survive too.
        m_program = path(QStringLiteral("prog dir's \"x\" $y/quillet"));
        writeFile(m_program, kRecorder);
        QFile::setPermissions(m_program, QFile::permissions(m_program) | QFile::ExeOwner);
    }

    void startsExactlyThatMacro_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "Daily"
                               << "Daily.desktop";
        QTest::newRow("blanks") << "Daily  Report"
                                << "Daily  Report.desktop";
        QTest::newRow("double quotes inside") << "say \"hi\" now"
                                              << "say \"hi\" now.desktop";
        QTest::newRow("name in double quotes") << "\"quoted\""
                                               << "\"quoted\".desktop";
        QTest::newRow("backslash") << "back\\slash"
                                   << "slash.desktop";
        QTest::newRow("backslash at the end of the part kept") << "a\\b c\\\\d"
                                                               << "d.desktop";
        QTest::newRow("percent") << "100% done %f %%"
                                 << "100% done %f %%.desktop";
        QTest::newRow("dollar") << "$HOME cost $(id)"
                                << "$HOME cost $(id).desktop";
        QTest::newRow("backquote") << "`date` now"
                                   << "`date` now.desktop";
        QTest::newRow("single quote") << "it's Bob's"
                                      << "it's Bob's.desktop";
        QTest::newRow("non-ASCII") << "Größe ändern € ✓"
                                   << "Größe ändern € ✓.desktop";
        QTest::newRow("shell characters") << "a;b|c&d<e>f*g?h#i(j)k~l=m"
                                          << "a;b|c&d<e>f*g?h#i(j)k~l=m.desktop";
        QTest::newRow("slash") << "reports/daily"
                               << "daily.desktop";
        QTest::newRow("colon") << "Mail: inbox"
                               << " inbox.desktop";
        QTest::newRow("last of several separators") << "a:b/c\\d:e f"
                                                    << "e f.desktop";
        QTest::newRow("starts like a switch") << "/close it"
                                              << "close it.desktop";
        QTest::newRow("leading blanks") << "  indented"
                                        << "  indented.desktop";
        QTest::newRow("longer than /Open: carries")
            << QString(160, u'L') << QString(160, u'L') + ".desktop";
        QTest::newRow("ends in .desktop") << "x.desktop"
                                          << "x.desktop.desktop";
    }

    // Each shortcut is a valid launcher, and what a real launcher starts from it reaches
    // the command line as exactly this macro and "/Close", not a look-alike.
    void startsExactlyThatMacro() {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        setNames({carelessVariant(name), name});
        shortcuts().shortcutCreate(1, 2);
        QCOMPARE(m_dialogs.errors, QStringList());

        const QString file = path(QStringLiteral("home/Desktop/")) + fileName;
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(validate(file), QString());

        const QStringList arguments = launch(file);
        QCOMPARE(arguments, listwin::shortcutArguments(name));
        QCOMPARE(arguments.last(), QStringLiteral("/Close"));
        QCOMPARE(
            QString::fromUtf8(readAll(path(QStringLiteral("prog dir's \"x\" $y/cwd")))).trimmed(),
            QFileInfo(m_program).absolutePath());

        QList<int> run;
        app::CommandLine commandLine(*m_catalogue, m_dialogs, [&](int n) { run.append(n); });
        commandLine.doCommandLine(arguments);
        QCOMPARE(run, QList<int>{2});
        QVERIFY(commandLine.closeWhenDone());
    }

    void argumentsAreTheLinksOwn() {
        QCOMPARE(listwin::shortcutArguments(QStringLiteral("Daily Report")),
                 (QStringList{"/Open:\"Daily Report\"", "/Close"}));
        QCOMPARE(listwin::shortcutArguments(QStringLiteral(" lead")),
                 (QStringList{" lead", "/Close"}));
        QCOMPARE(listwin::shortcutArguments(QStringLiteral("/ lead ")),
                 (QStringList{"/Open:\"/ lead \"", "/Close"}));
    }

    // The escaping, pinned once: quotes, backquotes, dollars and backslashes escaped inside
    // the quotes, then every backslash doubled as the value is a string, "%" doubled.
    void execValueEscapesByTheRules() {
        QCOMPARE(
            listwin::desktopExecValue(QStringLiteral("/opt/q q/quillet"),
                                      {QStringLiteral("a\"b`c$d\\e%f"), QStringLiteral("/Close")}),
            QStringLiteral("\"/opt/q q/quillet\" \"a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\" "
                           "\"/Close\""));
        QCOMPARE(listwin::escapeDesktopValue(QStringLiteral("  a\\b\tc\nd  ")),
                 QStringLiteral("\\s a\\\\b\\tc\\nd \\s"));
    }

    void folders_data() {
        QTest::addColumn<int>("folder");
        QTest::addColumn<QString>("withUserDirs");
        QTest::addColumn<QString>("withoutUserDirs");
        QTest::newRow("desktop") << 1 << "home/Bureau"
                                 << "home/Desktop";
        QTest::newRow("start menu") << 2 << "data/applications"
                                    << "data/applications";
        QTest::newRow("programs menu") << 3 << "data/applications/quillet"
                                       << "data/applications/quillet";
        QTest::newRow("start-up") << 4 << "config/autostart"
                                  << "config/autostart";
        QTest::newRow("favourites") << 5 << "home/Favorites"
                                    << "home/Favorites";
        QTest::newRow("personal") << 6 << "docs here"
                                  << "home/Documents";
    }

    // Every folder lands where the user's settings put it, created when missing; without
    // user-dirs.dirs the usual folders of the home are taken.
    void folders() {
        QFETCH(int, folder);
        QFETCH(QString, withUserDirs);
        QFETCH(QString, withoutUserDirs);
        setNames({QStringLiteral("Daily")});

        shortcuts().shortcutCreate(folder, 1);
        QVERIFY(QFile::exists(path(withoutUserDirs + QStringLiteral("/Daily.desktop"))));

        writeFile(path(QStringLiteral("config/user-dirs.dirs")),
                  "# written by xdg-user-dirs-update\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                  "XDG_DOCUMENTS_DIR=\"" +
                      path(QStringLiteral("docs here")).toUtf8() + "\"\n");
        shortcuts().shortcutCreate(folder, 1);
        const QString file = path(withUserDirs + QStringLiteral("/Daily.desktop"));
        QVERIFY(QFile::exists(file));
        QVERIFY(QFileInfo(file).isExecutable());
        QCOMPARE(m_dialogs.errors, QStringList());
    }

    void baseFoldersDefaultToTheHome() {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), QStringLiteral("/home/ann"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("relative/ignored"));
        const UserFolders folders(env);
        QCOMPARE(folders.shortcutFolder(2), QStringLiteral("/home/ann/.local/share/applications"));
        QCOMPARE(folders.shortcutFolder(4), QStringLiteral("/home/ann/.config/autostart"));
        QCOMPARE(folders.shortcutFolder(0), QString());
        QCOMPARE(folders.shortcutFolder(7), QString());
    }

    void secondShortcutReplacesTheFirst() {
        setNames({QStringLiteral("one/same"), QStringLiteral("two/same")});
        shortcuts().shortcutCreate(1, 1);
        shortcuts().shortcutCreate(1, 2);
        const QString file = path(QStringLiteral("home/Desktop/same.desktop"));
        QCOMPARE(launch(file), listwin::shortcutArguments(QStringLiteral("two/same")));
        QCOMPARE(QDir(path(QStringLiteral("home/Desktop"))).entryList(QDir::Files),
                 QStringList{"same.desktop"}); // no temporary file left
    }

    // The program folder's icon file when one is there, else a theme icon.
    void iconOfTheShortcut() {
        setNames({QStringLiteral("Daily")});
        const QString file = path(QStringLiteral("home/Desktop/Daily.desktop"));
        shortcuts().shortcutCreate(1, 1);
        QVERIFY(readAll(file).contains("\nIcon=input-keyboard\n"));

        const QString icon = QFileInfo(m_program).absolutePath() + QStringLiteral("/Quillet.Ico");
        writeFile(icon, "an icon");
        shortcuts().shortcutCreate(1, 1);
        QVERIFY(readAll(file).contains("\nIcon=" + icon.toUtf8() + "\n"));
        QCOMPARE(validate(file), QString());
    }

    void missingNameIsError() {
        setNames({});
        shortcuts().shortcutCreate(1, 1);
        QCOMPARE(launch(path(QStringLiteral("home/Desktop/Error.desktop"))),
                 (QStringList{"/Open:\"Error\"", "/Close"}));
    }

    void failuresAreShownAndWriteNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("writesFail");
        QTest::newRow("nothing after the last separator") << "tools\\" << false;
        QTest::newRow("empty name") << "" << false;
        QTest::newRow("the file cannot be written") << "Daily" << true;
    }

    void failuresAreShownAndWriteNothing() {
        QFETCH(QString, name);
        QFETCH(bool, writesFail);
        setNames({name});
        QDir().mkpath(path(QStringLiteral("home/Desktop")));
        {
            std::optional<FileWritesFail> fail;
            if (writesFail)
                fail.emplace();
            shortcuts().shortcutCreate(1, 1);
        }
        QCOMPARE(m_dialogs.errors, QStringList{"Erreur en écriture."});
        QCOMPARE(QDir(path(QStringLiteral("home/Desktop"))).entryList(QDir::Files), QStringList());
    }

    void folderThatCannotBeMadeIsShown() {
        setNames({QStringLiteral("Daily")});
        writeFile(path(QStringLiteral("home/Desktop")), "a file where the folder would be");
        shortcuts().shortcutCreate(1, 1);
        QCOMPARE(m_dialogs.errors, QStringList{"Erreur en écriture."});
    }
};

QTEST_GUILESS_MAIN(ShellShortcutTest)
#include "tst_shell_shortcut.moc"
