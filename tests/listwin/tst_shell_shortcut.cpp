/*
 * Tests that ShellShortcuts writes freedesktop launcher files that start exactly the chosen macro.
 * The files are placed in folders laid out from a private environment and started with the real
 * gio launcher. The program they start is a shell recorder written into a folder whose path holds
 * blanks, quotes and a dollar sign. It leaves its arguments and working folder in files that
 * launch() reads back, and those arguments are then fed to app::CommandLine to see which macro it
 * runs. setNames rewrites the fixture's catalogue, and a new ShellShortcuts is made for every
 * call, so renames and deletes are tested by changing the catalogue first and then reporting the
 * change.
 */
#include "app/CommandLine.h"
#include "listwin/DesktopEntry.h"
#include "listwin/ShellShortcut.h"
#include "support/CatalogueFixture.h"
#include "support/FileWritesFail.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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

// A missing or unreadable file gives an empty array, which then fails the comparison.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are created first, so a test can write deep paths such as
    // config/user-dirs.dirs into a fresh fixture.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What the first reader of the freedesktop rules does with the name: a variant that a
// careless shortcut would start instead (quotes and blanks lost), if it differs.
QString carelessVariant(const QString& name) {
    // Stripping the quotes and outer blanks gives what a launcher that ignored the quoting would
    // pass: the name quoted, wrapped in double quotes, becomes quoted without them. When the
    // variant matches the name ignoring ASCII case, as "Daily" does, "unrelated" is used instead,
    // so the two catalogue records never carry the same name.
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

    std::unique_ptr<testing::CatalogueFixture> m_fixture;
    QString m_program;

    QString path(const QString& relative) const { return m_fixture->filePath(relative); }

    // Starts from an empty environment rather than the system one, so only these four variables
    // steer UserFolders. XDG_DATA_DIRS points at the fixture's system folder, which holds a
    // package launcher in neverOverwritesOrShadowsAnotherLauncher.
    QProcessEnvironment environment() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("system")));
        return env;
    }

    void setNames(const QStringList& names) {
        // Record n of the catalogue is [Macro n], counted from 1, and this is the macro number
        // that shortcutCreate and the CommandLine callback use; Entries gives the count.
        QByteArray text = "[Main]\nEntries=" + QByteArray::number(names.size()) + "\n";
        for (int n = 1; n <= names.size(); ++n)
            // Quoted, so that the reader keeps blanks and quotes at the ends of the name.
            text += "[Macro" + QByteArray::number(n) + "]\nName=\"" + names[n - 1].toUtf8() +
                    "\"\nType=1\nHotKey=16507\n";
        m_fixture->writeCatalogue(text);
    }

    // A new object for each call, built with the current environment; folders() expects the call
    // made after writing user-dirs.dirs to use the new folders.
    ShellShortcuts shortcuts() {
        return ShellShortcuts(m_fixture->catalogue, m_fixture->fake.dialogs, m_program,
                              UserFolders(environment()));
    }

    // The arguments the recorder gets when a real launcher starts the shortcut file.
    QStringList launch(const QString& desktopFile) {
        const QString here = QFileInfo(m_program).absolutePath();
        // A stale args file from an earlier launch would end the wait at once with old arguments.
        QFile::remove(here + QStringLiteral("/args"));
        QProcess gio;
        gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), desktopFile});
        // gio's exit only shows that the launch was made; the recorder's output is awaited
        // separately after it.
        if (!gio.waitForFinished(10000) || gio.exitCode() != 0) {
            qWarning() << gio.readAllStandardError();
            return {QStringLiteral("<launch failed>")};
        }
        // The recorder moves cwd into place before args, so once args exists both files are
        // complete.
        if (!QTest::qWaitFor([&] { return QFile::exists(here + QStringLiteral("/args")); }, 10000))
            return {QStringLiteral("<not started>")};
        QStringList arguments =
            QString::fromUtf8(readAll(here + QStringLiteral("/args"))).split(QChar(0));
        // Each argument ends in a NUL, so splitting leaves one empty string at the end: "/Close"
        // followed by NUL splits into "/Close" and "".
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
        // Returns the output whenever the tool fails or merely mentions an error or a warning, so
        // a file with warnings counts as invalid.
        return validator.exitCode() == 0 && !output.contains(QStringLiteral("error")) &&
                       !output.contains(QStringLiteral("warning"))
                   ? QString()
                   : output;
    }

private slots:
    void initTestCase() {
        // Both tools are run as real programs; a missing one fails here once instead of as a
        // launch or validation failure in every row.
        for (const char* tool : {"gio", "desktop-file-validate"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     tool); // installed by scripts/setup
    }

    void init() {
        m_fixture = std::make_unique<testing::CatalogueFixture>();
        // Blanks, quotes and a dollar sign in the program's own path must survive too.
        m_program = path(QStringLiteral("prog dir's \"x\" $y/quillet"));
        writeFile(m_program, kRecorder);
        // The recorder must be executable for gio to start it.
        QFile::setPermissions(m_program, QFile::permissions(m_program) | QFile::ExeOwner);
    }

    void startsExactlyThatMacro_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        // Every name has a file of its own: nothing is cut off, and the characters that
        // cannot be in a file name are escaped, "%" included.
        QTest::newRow("plain") << "Daily"
                               << "quillet-Daily.desktop";
        QTest::newRow("blanks") << "Daily  Report"
                                << "quillet-Daily  Report.desktop";
        QTest::newRow("double quotes inside") << "say \"hi\" now"
                                              << "quillet-say \"hi\" now.desktop";
        QTest::newRow("name in double quotes") << "\"quoted\""
                                               << "quillet-\"quoted\".desktop";
        // Only backslash, slash and percent are escaped in file names, as %5C, %2F and %25;
        // quotes, blanks, shell characters, colons and non-ASCII letters are kept as they are.
        QTest::newRow("backslash") << "back\\slash"
                                   << "quillet-back%5Cslash.desktop";
        QTest::newRow("backslashes") << "a\\b c\\\\d"
                                     << "quillet-a%5Cb c%5C%5Cd.desktop";
        QTest::newRow("nothing after the last backslash") << "tools\\"
                                                          << "quillet-tools%5C.desktop";
        QTest::newRow("percent") << "100% done %f %%"
                                 << "quillet-100%25 done %25f %25%25.desktop";
        QTest::newRow("dollar") << "$HOME cost $(id)"
                                << "quillet-$HOME cost $(id).desktop";
        QTest::newRow("backquote") << "`date` now"
                                   << "quillet-`date` now.desktop";
        QTest::newRow("single quote") << "it's Bob's"
                                      << "quillet-it's Bob's.desktop";
        QTest::newRow("non-ASCII") << "Größe ändern € ✓"
                                   << "quillet-Größe ändern € ✓.desktop";
        QTest::newRow("shell characters") << "a;b|c&d<e>f*g?h#i(j)k~l=m"
                                          << "quillet-a;b|c&d<e>f*g?h#i(j)k~l=m.desktop";
        QTest::newRow("slash") << "reports/daily"
                               << "quillet-reports%2Fdaily.desktop";
        QTest::newRow("colon") << "Mail: inbox"
                               << "quillet-Mail: inbox.desktop";
        QTest::newRow("several separators") << "a:b/c\\d:e f"
                                            << "quillet-a:b%2Fc%5Cd:e f.desktop";
        QTest::newRow("starts like a switch") << "/close it"
                                              << "quillet-%2Fclose it.desktop";
        QTest::newRow("leading blanks") << "  indented"
                                        << "quillet-  indented.desktop";
        QTest::newRow("longer than /Open: carries")
            << QString(160, u'L') << "quillet-" + QString(160, u'L') + ".desktop";
        // The suffix is added even when the name already ends in it.
        QTest::newRow("ends in .desktop") << "x.desktop"
                                          << "quillet-x.desktop.desktop";
    }

    // Each shortcut is a valid launcher, and what a real launcher starts from it reaches
    // the command line as exactly this macro and "/Close", not a look-alike.
    void startsExactlyThatMacro() {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        // Record 1 holds the look-alike and record 2 the name itself, so a launcher that lost the
        // quoting would run macro 1, and the run list check would catch it.
        setNames({carelessVariant(name), name});
        // Folder 1 is the desktop, as folders_data shows.
        shortcuts().shortcutCreate(1, 2);
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList());

        const QString file = path(QStringLiteral("home/Desktop/")) + fileName;
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(validate(file), QString());

        const QStringList arguments = launch(file);
        QCOMPARE(arguments, listwin::shortcutArguments(name));
        QCOMPARE(arguments.last(), QStringLiteral("/Close"));
        // The recorder's cwd file must name the program's own folder, so the launcher sets that as
        // the working folder.
        QCOMPARE(
            QString::fromUtf8(readAll(path(QStringLiteral("prog dir's \"x\" $y/cwd")))).trimmed(),
            QFileInfo(m_program).absolutePath());

        QList<int> run;
        // The callback records each macro number that CommandLine starts. Exactly macro 2 must
        // run, and the trailing /Close must ask to close afterwards.
        app::CommandLine commandLine(m_fixture->catalogue, m_fixture->fake.dialogs,
                                     [&](int n) { run.append(n); });
        commandLine.doCommandLine(arguments);
        QCOMPARE(run, QList<int>{2});
        QVERIFY(commandLine.closeWhenDone());
    }

    void argumentsAreTheLinksOwn() {
        // Pins the argument forms. A name is wrapped as /Open:"name", " lead" is passed bare as
        // its own argument, and "/ lead ", which starts with a slash, is wrapped with its blanks
        // kept.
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
        // Traced: a"b`c$d\e%f first gets a backslash before the quote, backquote, dollar and
        // backslash, giving a\"b\`c\$d\\e. Doubling every backslash then gives a\\"b\\`c\\$d\\\\e,
        // and % becomes %%. The program path, which has only a blank, is just quoted.
        QCOMPARE(
            listwin::desktopExecValue(QStringLiteral("/opt/q q/quillet"),
                                      {QStringLiteral("a\"b`c$d\\e%f"), QStringLiteral("/Close")}),
            QStringLiteral("\"/opt/q q/quillet\" \"a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\" "
                           "\"/Close\""));
        // Traced: of two leading blanks, only the first becomes \s, and of two trailing blanks,
        // only the last. The backslash is doubled, the tab becomes \t and the newline becomes \n.
        QCOMPARE(listwin::escapeDesktopValue(QStringLiteral("  a\\b\tc\nd  ")),
                 QStringLiteral("\\s a\\\\b\\tc\\nd \\s"));
    }

    void folders_data() {
        QTest::addColumn<int>("folder");
        QTest::addColumn<QString>("withUserDirs");
        QTest::addColumn<QString>("withoutUserDirs");
        // Folder numbers run from 1 to 6. With user-dirs.dirs only the desktop and the personal
        // folder move, to $HOME/Bureau and to the absolute "docs here" path.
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
        // The first pass, without user-dirs.dirs, uses the home's default folders.
        QVERIFY(QFile::exists(path(withoutUserDirs + QStringLiteral("/quillet-Daily.desktop"))));

        // Written in the user-dirs format, with one value relative to $HOME and one absolute path
        // containing a blank.
        writeFile(path(QStringLiteral("config/user-dirs.dirs")),
                  "# written by xdg-user-dirs-update\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                  "XDG_DOCUMENTS_DIR=\"" +
                      path(QStringLiteral("docs here")).toUtf8() + "\"\n");
        shortcuts().shortcutCreate(folder, 1);
        const QString file = path(withUserDirs + QStringLiteral("/quillet-Daily.desktop"));
        QVERIFY(QFile::exists(file));
        // Shortcut files are written with the executable bit set.
        QVERIFY(QFileInfo(file).isExecutable());
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList());
    }

    void baseFoldersDefaultToTheHome() {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), QStringLiteral("/home/ann"));
        // A relative XDG_DATA_HOME is not used, so the data folder falls back to
        // HOME/.local/share; with XDG_CONFIG_HOME unset, HOME/.config is used.
        env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("relative/ignored"));
        const UserFolders folders(env);
        QCOMPARE(folders.shortcutFolder(2), QStringLiteral("/home/ann/.local/share/applications"));
        QCOMPARE(folders.shortcutFolder(4), QStringLiteral("/home/ann/.config/autostart"));
        // Numbers outside 1 to 6 give an empty path.
        QCOMPARE(folders.shortcutFolder(0), QString());
        QCOMPARE(folders.shortcutFolder(7), QString());
    }

    // Names that an earlier version cut to one file name ("same") each keep their own
    // file; placing one shortcut again replaces its own file.
    void twoNamesNeverShareAFile() {
        // Two names that differ only at a separator, and two 300-character names that differ only
        // in their last letter. Each must get its own file, and the long names must be shortened
        // to at most 255 bytes while staying distinct.
        setNames({QStringLiteral("one/same"), QStringLiteral("two:same"), QString(300, u'n'),
                  QString(299, u'n') + u'm'});
        for (int n = 1; n <= 4; ++n)
            shortcuts().shortcutCreate(1, n);
        // Placing macro 1 again must replace its quillet-one%2Fsame.desktop rather than add a
        // fifth file.
        shortcuts().shortcutCreate(1, 1);
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList());
        const QStringList files =
            QDir(path(QStringLiteral("home/Desktop"))).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 4); // no temporary file left either
        for (const QString& file : files)
            QVERIFY2(file.toUtf8().size() <= 255, qPrintable(file));
        QCOMPARE(launch(path(QStringLiteral("home/Desktop/quillet-one%2Fsame.desktop"))),
                 listwin::shortcutArguments(QStringLiteral("one/same")));
        QCOMPARE(launch(path(QStringLiteral("home/Desktop/quillet-two:same.desktop"))),
                 listwin::shortcutArguments(QStringLiteral("two:same")));
    }

    // A launcher the user (or a package) put there is never replaced, nor hidden by one of
    // ours under the same desktop file id: ours takes the next free name.
    void neverOverwritesOrShadowsAnotherLauncher_data() {
        QTest::addColumn<int>("folder");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("dangling");
        QTest::addColumn<QString>("ours");
        // A different launcher, firefox.desktop, is present in every row. The other file holds the
        // name or desktop file id that ours would take, so ours becomes quillet-firefox-2.
        QTest::newRow("user's file of that name")
            << 2 << "data/applications/quillet-firefox.desktop" << false
            << "data/applications/quillet-firefox-2.desktop";
        QTest::newRow("system launcher of that id")
            << 2 << "system/applications/quillet-firefox.desktop" << false
            << "data/applications/quillet-firefox-2.desktop";
        // A file in data/applications/quillet has the id quillet-quillet-firefox.desktop, because
        // subfolders join with a dash, so a file of that name at the top of data/applications
        // already holds the id.
        QTest::newRow("same id from the programs menu")
            << 3 << "data/applications/quillet-quillet-firefox.desktop" << false
            << "data/applications/quillet/quillet-firefox-2.desktop";
        QTest::newRow("user's file on the desktop")
            << 1 << "home/Desktop/quillet-firefox.desktop" << false
            << "home/Desktop/quillet-firefox-2.desktop";
        // A link to nowhere does not exist for QFile::exists, yet it still holds the name.
        QTest::newRow("a dangling link") << 1 << "home/Desktop/quillet-firefox.desktop" << true
                                         << "home/Desktop/quillet-firefox-2.desktop";
    }
    void neverOverwritesOrShadowsAnotherLauncher() {
        QFETCH(int, folder);
        QFETCH(QString, other);
        QFETCH(bool, dangling);
        QFETCH(QString, ours);
        setNames({QStringLiteral("firefox")});
        const QByteArray theirs = "[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox\n";
        writeFile(path(QStringLiteral("data/applications/firefox.desktop")), theirs);
        if (dangling) {
            QDir().mkpath(QFileInfo(path(other)).absolutePath());
            QVERIFY(QFile::link(path(QStringLiteral("nowhere")), path(other)));
        } else {
            writeFile(path(other), theirs);
        }
        shortcuts().shortcutCreate(folder, 1);
        // The second call must find its own -2 file and replace it rather than take -3; the count
        // below checks this.
        shortcuts().shortcutCreate(folder, 1); // again: it replaces its own file only
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList());
        QCOMPARE(launch(path(ours)), listwin::shortcutArguments(QStringLiteral("firefox")));
        QCOMPARE(readAll(path(QStringLiteral("data/applications/firefox.desktop"))), theirs);
        QCOMPARE(QFileInfo(path(other)).isSymLink(), dangling);
        if (!dangling)
            QCOMPARE(readAll(path(other)), theirs);
        // QDir::System is needed for a broken symbolic link to be listed.
        const QStringList ourFolder = QDir(QFileInfo(path(ours)).absolutePath())
                                          .entryList({QStringLiteral("quillet-firefox*")},
                                                     QDir::Files | QDir::System | QDir::Hidden);
        const bool together =
            QFileInfo(path(other)).absolutePath() == QFileInfo(path(ours)).absolutePath();
        // Two files, theirs and ours, when the other launcher shares our folder; otherwise ours
        // alone.
        QCOMPARE(ourFolder.size(), together ? 2 : 1);
    }

    // Renaming a macro moves the shortcuts placed for it, in every folder, to the new
    // name; what a real launcher starts from them is the renamed macro. Deleting it
    // removes them. Files that are not ours, or ours for another macro, stay.
    void renameAndDeleteFollowTheMacro() {
        // Macro 1 gets a shortcut in all six folders and macro 2 one on the desktop. mine.desktop
        // names the old macro in its Exec line but not in its file name.
        setNames({QStringLiteral("Old report"), QStringLiteral("Other")});
        for (int folder = 1; folder <= 6; ++folder)
            shortcuts().shortcutCreate(folder, 1);
        shortcuts().shortcutCreate(1, 2);
        const QByteArray foreign = "[Desktop Entry]\nType=Application\nName=Old report\n"
                                   "Exec=quillet \"/Open:Old report\"\n";
        writeFile(path(QStringLiteral("home/Desktop/mine.desktop")), foreign);

        // The catalogue already carries the new name when the rename is reported.
        setNames({QStringLiteral("New report"), QStringLiteral("Other")});
        shortcuts().macroRenamed(QStringLiteral("Old report"), QStringLiteral("New report"));
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList());
        // Without user-dirs.dirs, folder 6 is home/Documents.
        const QStringList folders{
            "home/Desktop",     "data/applications", "data/applications/quillet",
            "config/autostart", "home/Favorites",    "home/Documents"};
        for (const QString& folder : folders) {
            const QStringList files = QDir(path(folder)).entryList(QDir::Files);
            QVERIFY2(!files.contains(QStringLiteral("quillet-Old report.desktop")),
                     qPrintable(folder));
            QVERIFY2(files.contains(QStringLiteral("quillet-New report.desktop")),
                     qPrintable(folder));
        }
        const QStringList arguments =
            launch(path(QStringLiteral("home/Desktop/quillet-New report.desktop")));
        QCOMPARE(arguments, listwin::shortcutArguments(QStringLiteral("New report")));
        QList<int> run;
        app::CommandLine commandLine(m_fixture->catalogue, m_fixture->fake.dialogs,
                                     [&](int n) { run.append(n); });
        commandLine.doCommandLine(arguments);
        // Record 1, now named New report, is the macro that runs.
        QCOMPARE(run, QList<int>{1});

        setNames({QStringLiteral("Other")});
        shortcuts().macroDeleted(QStringLiteral("New report"));
        for (const QString& folder : folders)
            QVERIFY2(!QDir(path(folder))
                          .entryList(QDir::Files)
                          .contains(QStringLiteral("quillet-New report.desktop")),
                     qPrintable(folder));
        // Only the other macro's shortcut and the foreign file remain on the desktop.
        QCOMPARE(QDir(path(QStringLiteral("home/Desktop"))).entryList(QDir::Files),
                 (QStringList{"mine.desktop", "quillet-Other.desktop"}));
        QCOMPARE(readAll(path(QStringLiteral("home/Desktop/mine.desktop"))), foreign);
    }

    // While another record still carries the name, its shortcuts still run that one.
    void shortcutsStayWhileTheNameIsStillUsed() {
        // The two names differ only in letter case. The shortcut for Twice is kept through both
        // the rename and the delete, so the check for a name still in use ignores case, and the
        // file keeps its old name.
        setNames({QStringLiteral("Twice"), QStringLiteral("TWICE")});
        shortcuts().shortcutCreate(1, 1);
        setNames({QStringLiteral("Renamed"), QStringLiteral("TWICE")});
        shortcuts().macroRenamed(QStringLiteral("Twice"), QStringLiteral("Renamed"));
        setNames({QStringLiteral("TWICE")});
        shortcuts().macroDeleted(QStringLiteral("Renamed"));
        QCOMPARE(QDir(path(QStringLiteral("home/Desktop"))).entryList(QDir::Files),
                 QStringList{"quillet-Twice.desktop"});
    }

    // The program folder's icon file when one is there, else the icon installed with the
    // program, else a theme icon; and a comment that says what the launcher does.
    void iconAndCommentOfTheShortcut() {
        setNames({QStringLiteral("Daily")});
        const QString file = path(QStringLiteral("home/Desktop/quillet-Daily.desktop"));
        shortcuts().shortcutCreate(1, 1);
        // No icon file exists yet, so the theme icon name is written.
        QVERIFY(readAll(file).contains("\nIcon=input-keyboard\n"));
        QVERIFY(readAll(file).contains("\nComment=Runs the Quillet macro \"Daily\"\n"));

        // The program's folder stands for the "bin" of an installed layout.
        const QString installed =
            path(QStringLiteral("share/icons/hicolor/64x64/apps/quillet.png"));
        // share/icons sits beside the program's folder under the fixture root, as an installed
        // prefix would hold it. Once the file is present, its absolute path replaces the theme
        // name.
        writeFile(installed, "a png");
        shortcuts().shortcutCreate(1, 1);
        QVERIFY(readAll(file).contains("\nIcon=" + installed.toUtf8() + "\n"));

        const QString icon = QFileInfo(m_program).absolutePath() + QStringLiteral("/Quillet.Ico");
        writeFile(icon, "an icon");
        // Quillet.Ico in the program's own folder wins over the installed icon. Each
        // shortcutCreate replaces the same file, so the Icon line is checked after every step.
        shortcuts().shortcutCreate(1, 1);
        QVERIFY(readAll(file).contains("\nIcon=" + icon.toUtf8() + "\n"));
        QCOMPARE(validate(file), QString());
    }

    void missingNameIsError() {
        setNames({});
        // There is no record 1, yet a shortcut is still written, for the name Error.
        shortcuts().shortcutCreate(1, 1);
        QCOMPARE(launch(path(QStringLiteral("home/Desktop/quillet-Error.desktop"))),
                 (QStringList{"/Open:\"Error\"", "/Close"}));
    }

    void failuresAreShownAndWriteNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("writesFail");
        QTest::newRow("empty name") << "" << false;
        QTest::newRow("the file cannot be written") << "Daily" << true;
    }

    void failuresAreShownAndWriteNothing() {
        QFETCH(QString, name);
        QFETCH(bool, writesFail);
        setNames({name});
        // The desktop folder is made beforehand so that the check below lists an empty folder
        // rather than a missing one.
        QDir().mkpath(path(QStringLiteral("home/Desktop")));
        {
            // FileWritesFail lives only inside this block, so writes work again for the checks
            // that follow; optional lets the empty-name row run without it.
            std::optional<testing::FileWritesFail> fail;
            if (writesFail)
                fail.emplace();
            shortcuts().shortcutCreate(1, 1);
        }
        // Both cases show the same write error and leave no file, not even a partial one.
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList{"Erreur en écriture."});
        QCOMPARE(QDir(path(QStringLiteral("home/Desktop"))).entryList(QDir::Files), QStringList());
    }

    void folderThatCannotBeMadeIsShown() {
        setNames({QStringLiteral("Daily")});
        // A plain file where the desktop folder belongs makes creating that folder fail.
        writeFile(path(QStringLiteral("home/Desktop")), "a file where the folder would be");
        shortcuts().shortcutCreate(1, 1);
        QCOMPARE(m_fixture->fake.dialogs.errors, QStringList{"Erreur en écriture."});
    }
};

QTEST_GUILESS_MAIN(ShellShortcutTest)
#include "tst_shell_shortcut.moc"
