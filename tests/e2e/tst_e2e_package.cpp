#include "Desktop.h"
#include "Player.h"
#include "ResultsLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The Debian package of this build, unpacked into a throw-away root: what it
// holds, and players who start the game from its menu entry, each in a
// program folder of their own.
class TestE2ePackage : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void packageHoldsTheProgramReadOnly();
    void packageRecommendsSoundAndInput();
    void packageIsReproducible();
    void anotherCloneElsewhereGivesTheSamePackage();
    void nothingRunsOnInstallOrRemoval();
    void playerPlaysInTheirOwnFolder();
    void secondPlayerHasOwnLogAndName();

  private:
    bool runTool(const QString &program, const QStringList &arguments, QString *output = nullptr,
                 int timeoutMs = 300000);
    QString root(const QString &path = QString()) const { return m_dir.filePath("root") + path; }
    QString playerFolder(const QString &home) const
    {
        return m_desktop.workPath(home + "/.local/share/zunkera");
    }
    QString installedLauncher() const;
    bool pack(const QString &folder, QString *deb);
    bool pack(const QString &build, const QString &folder, QString *deb);
    bool packClone(const QString &commit, const QString &folder, QString *deb);
    QString differences(const QString &deb, const QString &other);

    QTemporaryDir m_dir;
    QString m_deb;
    QString m_error;
    Desktop m_desktop;
    Player m_player{m_desktop};
    const QString m_name = QStringLiteral("佐藤 一郎");
    const QString m_secondName = QStringLiteral("田中 次郎");
};

namespace {

QString cpack()
{
    return QFileInfo(ZUNKERA_CMAKE).dir().filePath("cpack");
}

} // namespace

bool TestE2ePackage::runTool(const QString &program, const QStringList &arguments, QString *output,
                             int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        m_error = program + " did not finish: " + process.errorString();
        return false;
    }
    const QString text = QString::fromUtf8(process.readAll());
    if (output)
        *output = text;
    m_error = program + ' ' + arguments.join(' ') + ": " + text;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TestE2ePackage::initTestCase()
{
    const QStringList missing = Desktop::missingTools(
        {"Xvfb", "xdotool", "xkbcomp", "soffice", "dpkg-deb", "dpkg-shlibdeps", "dpkg", cpack()});
    if (!missing.isEmpty())
        QSKIP(qPrintable("missing tools for the package test: " + missing.join(' ')));
    QVERIFY(m_dir.isValid());

    QVERIFY2(pack(m_dir.filePath("package"), &m_deb), qPrintable(m_error));
    QVERIFY2(runTool("dpkg-deb", {"-x", m_deb, root()}), qPrintable(m_error));
}

bool TestE2ePackage::pack(const QString &folder, QString *deb)
{
    return pack(ZUNKERA_BUILD_DIR, folder, deb);
}

bool TestE2ePackage::pack(const QString &build, const QString &folder, QString *deb)
{
    if (!runTool(cpack(), {"--config", build + "/CPackConfig.cmake", "-B", folder}))
        return false;
    const QStringList debs = QDir(folder).entryList({"*.deb"}, QDir::Files);
    if (debs.size() != 1) {
        m_error = "cpack made " + debs.join(' ') + " in " + folder;
        return false;
    }
    *deb = QDir(folder).filePath(debs.first());
    return true;
}

void TestE2ePackage::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << m_desktop.programOutput();
    m_desktop.kill();
}

QString TestE2ePackage::installedLauncher() const
{
    QSettings entry(root("/usr/share/applications/io.github.zunkera.Zunkera.desktop"), QSettings::IniFormat);
    return root(entry.value("Desktop Entry/Exec").toString());
}

void TestE2ePackage::packageHoldsTheProgramReadOnly()
{
    QString arch;
    QVERIFY2(runTool("dpkg", {"--print-architecture"}, &arch), qPrintable(m_error));
    QCOMPARE(QFileInfo(m_deb).fileName(), QString("zunkera_%1_%2.deb").arg(ZUNKERA_VERSION, arch.trimmed()));

    QString depends;
    QVERIFY2(runTool("dpkg-deb", {"-f", m_deb, "Depends"}, &depends), qPrintable(m_error));
    // Found by shlibdeps, and the run-time needs it cannot see.
    for (const char *needed : {"libqt6widgets6", "libqt6multimedia6", "libqt6sql6-sqlite", "qt6-qpa-plugins",
                               "fonts-ipafont-gothic", "fonts-rocknroll", "qt6-translations-l10n"})
        QVERIFY2(depends.contains(QLatin1String(needed)),
                 qPrintable(QString(needed) + " missing in " + depends));
    // The record's chart is drawn by the program itself.
    QVERIFY2(!depends.contains(QLatin1String("libqt6charts")), qPrintable(depends));

    // Nothing a player could write, and nothing outside /usr.
    QDirIterator it(root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString path = file.filePath().mid(root().size());
        QVERIFY2(path.startsWith("/usr"), qPrintable(path));
        QVERIFY2(!(file.permissions() & (QFile::WriteGroup | QFile::WriteOther)), qPrintable(path));
    }
    const QString lib = root("/usr/lib/zunkera/");
    for (const char *needed : {"kestoradaze.mdb", "kestoraken.jpg", "shou.jpg", "good2.WAV", "beste.WAV",
                               "COMPLETE.WAV", "bad.wav", "dialog.WAV", "drop.WAV", "japan.atlas"})
        QVERIFY2(readFile(lib + needed) == readFile(QStringLiteral(ZUNKERA_PROGRAM_DIR "/") + needed),
                 needed);
    QCOMPARE(readFile(lib + "Wmiss.rtf"), readFile(ZUNKERA_SOURCE_DIR "/assets/Wmiss.rtf"));
    QVERIFY(QFileInfo(lib + "zunkera").isExecutable());
    QVERIFY(QFileInfo(lib + "modules/zunkera-sound.so").isFile());
    QVERIFY(QFileInfo(lib + "modules/zunkera-learn.so").isFile());
    QCOMPARE(installedLauncher(), root("/usr/bin/zunkera"));
    QVERIFY(QFileInfo(installedLauncher()).isExecutable());
    for (int size : {32, 48, 64, 128, 256})
        QCOMPARE(QImage(root(QString("/usr/share/icons/hicolor/%1x%1/apps/zunkera.png").arg(size))).size(),
                 QSize(size, size));

    // The metadata names the release being packaged.
    const QByteArray metainfo = readFile(root("/usr/share/metainfo/io.github.zunkera.Zunkera.metainfo.xml"));
    QVERIFY2(metainfo.contains("<release version=\"" ZUNKERA_VERSION "\""), "metainfo names another release");
}

void TestE2ePackage::packageRecommendsSoundAndInput()
{
    // On a bare system the game would be silent and could take no Japanese
    // answer: a sound server and an input method that Qt can reach come along.
    QString recommends;
    QVERIFY2(runTool("dpkg-deb", {"-f", m_deb, "Recommends"}, &recommends), qPrintable(m_error));
    QStringList relations = recommends.trimmed().split(',');
    for (QString &relation : relations)
        relation = relation.simplified();
    for (const char *needed :
         {"pipewire-pulse | pulseaudio", "ibus-mozc | fcitx5-mozc", "fcitx5-frontend-qt6"})
        QVERIFY2(relations.contains(QLatin1String(needed)),
                 qPrintable(QString(needed) + " missing in " + recommends));
}

void TestE2ePackage::packageIsReproducible()
{
    // Packed again from the same build a little later: the same bytes, every
    // file dated at the last commit, not at the time of packing.
    QString again;
    QVERIFY2(pack(m_dir.filePath("package-again"), &again), qPrintable(m_error));
    QCOMPARE(QFileInfo(again).fileName(), QFileInfo(m_deb).fileName());
    const QByteArray first = readFile(m_deb);
    QVERIFY(!first.isEmpty());
    QVERIFY2(readFile(again) == first, "two packages of one build differ");

    QString epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH");
    if (epoch.isEmpty())
        QVERIFY2(runTool("git", {"-C", ZUNKERA_SOURCE_DIR, "log", "-1", "--format=%ct"}, &epoch),
                 qPrintable(m_error));
    const QDateTime commit = QDateTime::fromSecsSinceEpoch(epoch.trimmed().toLongLong());
    int files = 0;
    QDirIterator it(root(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        QVERIFY2(file.lastModified() == commit,
                 qPrintable(file.filePath() + " dated " + file.lastModified().toString(Qt::ISODate)));
        ++files;
    }
    QVERIFY(files > 10);
}

// A clone of the commit, built by scripts/build as every build is, and packed.
bool TestE2ePackage::packClone(const QString &commit, const QString &folder, QString *deb)
{
    const QString source = folder + "/zunkera";
    if (!runTool("git", {"clone", "--quiet", "--shared", "--no-checkout", ZUNKERA_SOURCE_DIR, source}) ||
        !runTool("git", {"-C", source, "checkout", "--quiet", commit}))
        return false;
    // The game and what the package holds beside it; no test.
    if (!runTool(source + "/scripts/build", {"zunkera", "package_docs"}, nullptr, 1200000))
        return false;
    return pack(source + "/build", folder + "/package", deb);
}

// The files of two packages that differ, for the message.
QString TestE2ePackage::differences(const QString &deb, const QString &other)
{
    const QString a = m_dir.filePath("unpacked-a"), b = m_dir.filePath("unpacked-b");
    QString out;
    if (!runTool("dpkg-deb", {"-R", deb, a}) || !runTool("dpkg-deb", {"-R", other, b}))
        return m_error;
    runTool("diff", {"-rq", a, b}, &out);
    return out;
}

void TestE2ePackage::anotherCloneElsewhereGivesTheSamePackage()
{
    // Two clones of one commit in two folders: the same package, program and
    // its build ID included, whatever the folders' names and checkout times.
    QString commit, changes;
    QVERIFY2(runTool("git", {"-C", ZUNKERA_SOURCE_DIR, "rev-parse", "HEAD"}, &commit), qPrintable(m_error));
    QVERIFY2(runTool("git", {"-C", ZUNKERA_SOURCE_DIR, "status", "--porcelain"}, &changes),
             qPrintable(m_error));
    commit = commit.trimmed();
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QString clone, reference = m_deb;
    QVERIFY2(packClone(commit, elsewhere.filePath("a/place/far/away"), &clone), qPrintable(m_error));
    // This build holds changes not committed: a second clone stands for it.
    if (!changes.trimmed().isEmpty())
        QVERIFY2(packClone(commit, elsewhere.filePath("b"), &reference), qPrintable(m_error));
    QCOMPARE(QFileInfo(clone).fileName(), QFileInfo(reference).fileName());
    QVERIFY2(readFile(clone) == readFile(reference),
             qPrintable("the packages differ: " + differences(reference, clone)));
}

void TestE2ePackage::nothingRunsOnInstallOrRemoval()
{
    // Removing or purging the package must leave players' folders alone: no
    // maintainer script, no configuration file that purge would delete.
    const QString control = m_dir.filePath("control");
    QVERIFY2(runTool("dpkg-deb", {"-e", m_deb, control}), qPrintable(m_error));
    QStringList files = QDir(control).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, QStringList({"control", "md5sums"}));
}

void TestE2ePackage::playerPlaysInTheirOwnFolder()
{
    const QStringList names = municipalities();
    QCOMPARE(names.size(), 59);
    QVERIFY2(m_desktop.start(), m_desktop.error());
    QVERIFY2(m_desktop.mapCharacters(names.join(QString()) + m_name + m_secondName), m_desktop.error());
    const QByteArray testFolderLog = readFile(m_desktop.file("Wmiss.rtf"));

    // Started as the menu starts it, from a folder that holds no game files.
    QVERIFY2(m_player.startAndLogIn(m_name, true, installedLauncher(), m_desktop.workPath("home")),
             m_player.error());
    const QString folder = playerFolder("home");
    const QString log = folder + "/Wmiss.rtf";
    QCOMPARE(readFile(log), readFile(ZUNKERA_SOURCE_DIR "/assets/Wmiss.rtf"));
    QCOMPARE(QFileInfo(folder + "/kestoradaze.mdb").symLinkTarget(),
             root("/usr/lib/zunkera/kestoradaze.mdb"));

    const QString title = QStringLiteral("市区町村名問題順次モード");
    QVERIFY2(m_player.focusMain() && m_desktop.key("Return"), m_desktop.error());
    QVERIFY2(m_player.waitForCaption(title), m_player.error());
    // The sound comes from the installed module, loaded once the game needed it.
    QVERIFY2(m_desktop.programMaps().contains(root("/usr/lib/zunkera/modules/zunkera-sound.so")),
             "the installed sound module was not loaded");
    ExpectedEntry entry{m_name, title};
    entry.notBefore = QDateTime::currentDateTime();
    const QByteArray before = readFile(log);
    for (const QString &name : names)
        QVERIFY2(m_player.answer(name), m_player.error());
    const QString award = m_desktop.waitForWindow("Zunkera", 30000, {m_player.mainWindow()});
    QVERIFY2(!award.isEmpty(), m_desktop.error());
    // Its only button has the focus: no place to click that depends on the screen.
    QVERIFY2(m_desktop.focus(award) && m_desktop.key("space"), m_desktop.error());
    QVERIFY2(waitForChange(log, before), "no entry was written into the player's log");
    entry.notAfter = QDateTime::currentDateTime();
    QVERIFY2(m_player.quit(), m_player.error());

    OfficeReader office;
    QString text;
    QVERIFY2(office.read(log, &text), office.error());
    const QString problem = compareLog(text, {entry});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(readFile(m_desktop.file("Wmiss.rtf")), testFolderLog);
}

void TestE2ePackage::secondPlayerHasOwnLogAndName()
{
    if (m_desktop.display().isEmpty())
        QSKIP("the first player did not play");
    const QByteArray firstLog = readFile(playerFolder("home") + "/Wmiss.rtf");
    const QString firstSettings = m_desktop.workPath("home/.config/TheKestora.conf");
    const QByteArray firstName = readFile(firstSettings);
    QVERIFY(firstName.contains("chkname=true"));

    // Another account on the same machine: its own home and nothing else.
    const QString home = m_desktop.workPath("home2");
    const QString start = m_desktop.workPath("second-player.sh");
    QVERIFY(QDir().mkpath(home));
    {
        QFile script(start);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\nexport HOME='%1' XDG_CONFIG_HOME='%1/.config' "
                             "XDG_DATA_HOME='%1/.local/share'\nexec '%2'\n")
                         .arg(home, installedLauncher())
                         .toUtf8());
    }
    QVERIFY(QFile::setPermissions(start, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A remembered name of the first player would lock the box and ignore what is typed.
    QVERIFY2(m_player.startAndLogIn(m_secondName, true, start, home), m_player.error());
    QVERIFY2(m_player.quit(), m_player.error());
    QSettings second(home + "/.config/TheKestora.conf", QSettings::IniFormat);
    QCOMPARE(second.value("Startup/txtname").toString(), m_secondName);
    QCOMPARE(readFile(playerFolder("home2") + "/Wmiss.rtf"),
             readFile(ZUNKERA_SOURCE_DIR "/assets/Wmiss.rtf"));
    QCOMPARE(readFile(playerFolder("home") + "/Wmiss.rtf"), firstLog);
    QCOMPARE(readFile(firstSettings), firstName);
}

QTEST_GUILESS_MAIN(TestE2ePackage)
#include "tst_e2e_package.moc"
