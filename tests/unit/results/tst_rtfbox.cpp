/*
 * Tests RichTextBox's handling of line breaks and its loading and saving of the RTF results log,
 * using QtTest. Before each test function and data row, init gives the test an empty temporary
 * folder. Helpers then build awkward file states there: locked folders, small mounted file
 * systems, pipes and links. failure() turns a thrown AppError into its description, which the test
 * compares with the message built by Errors, ResultsLog or Rtf. Save-in-place tests replay a
 * ResultsLog::planInPlace plan byte by byte. main also serves as a child process that appends to a
 * shared log as another user.
 */
#include "app/AppError.h"
#include "results/ResultsLog.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"
#include "ui/RichTextBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <grp.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A log of other players: its owner, their group, and one more of them.
constexpr int SharedOwner = 23001;
// The ids are plain numbers handed to chown, setgid and setuid, which accept numeric ids, so no
// accounts are needed for them.
constexpr int SharedGroup = 23000;
constexpr int OtherPlayer = 23002;

// A failed open or a short write calls qFatal, which aborts the whole test process and not just
// the current test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened reads as an empty array, so it compares equal to a zero-byte file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps a folder from taking new files while it lives; the superuser, who
// ignores permission bits, gets it made immutable instead.
class LockedFolder
{
public:
    explicit LockedFolder(QString path)
        : m_path(std::move(path))
    {
        // ok() stays false when the lock did not take hold, and callers then skip their test.
        // Without the owner's write bit, no entry can be added to or renamed in the folder.
        m_ok = geteuid() == 0 ? chattr(QStringLiteral("+i"))
                              : QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
    }
    // The folder is made writable again so that QTemporaryDir can remove it and its contents when
    // the test's folder is replaced.
    ~LockedFolder()
    {
        if (geteuid() == 0)
            chattr(QStringLiteral("-i"));
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok() const { return m_ok; }

private:
    // Success is an exit code of 0, so a missing chattr tool or a file system without the
    // immutable attribute gives false.
    bool chattr(const QString &flag) const
    {
        return QProcess::execute(QStringLiteral("chattr"), {flag, m_path}) == 0;
    }
    QString m_path;
    bool m_ok = false;
};

// A small file system of its own for one test, where the superuser may mount one.
class SmallDisk
{
public:
    // m_ok is true only when both the folder creation and the tmpfs mount succeed, and the
    // destructor unmounts only then. A size such as "64k" caps what the test can write there.
    SmallDisk(QString path, const QString &size)
        : m_path(std::move(path))
    {
        m_ok = QDir().mkpath(m_path) &&
               QProcess::execute(QStringLiteral("mount"),
                                 {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", m_path}) == 0;
    }
    ~SmallDisk()
    {
        if (m_ok)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool ok() const { return m_ok; }
    // Remounting read-only keeps the files already there readable, but any later write fails with
    // EROFS.
    bool makeReadOnly() const
    {
        return QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", m_path}) == 0;
    }

private:
    QString m_path;
    bool m_ok = false;
};

// Fills a file system to the last byte.
void fill(const QString &folder)
{
    // Each 4096-byte block is flushed because QFile buffers writes, and a full disk only shows
    // once the buffer reaches it. The loop stops at the first short write or failed flush.
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        qFatal("cannot fill %s", qPrintable(folder));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    // The last partly free block can still hold up to 4095 bytes, so a second file takes single
    // bytes until even one no longer fits.
    QFile byte(folder + QStringLiteral("/byte"));
    if (byte.open(QIODevice::WriteOnly)) {
        while (byte.write("x", 1) == 1 && byte.flush()) {
        }
    }
}

// The permission bits of a file, without Qt's flags for the current user.
QFile::Permissions mode(const QString &path)
{
    // QFile::permissions adds the User flags for whoever runs the test; masking them off keeps
    // only the owner, group and other bits that setPermissions set.
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// The description of the failure of an action, or an empty text if it did not fail.
QString failure(const std::function<void()> &action)
{
    // Only AppError is caught, so any other exception escapes the test. An action that returns
    // normally yields an empty text, which fails any comparison with a non-empty expected message.
    try {
        action();
    } catch (const AppError &error) {
        return error.description();
    }
    return QString();
}

} // namespace

class TestRtfBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lineBreaks_data();
    void lineBreaks();
    void saveThenLoadGivesTheSameText_data();
    void saveThenLoadGivesTheSameText();
    void loadFailureKeepsTheContent_data();
    void loadFailureKeepsTheContent();
    void zeroByteFileIsAnEmptyLog();
    void saveRefusesAReadOnlyFile();
    void saveFailures_data();
    void saveFailures();
    void oddFilesAreRefused_data();
    void oddFilesAreRefused();
    void linkToNothing();
    void linkToALogIsFollowed();
    void saveIntoAFolderThatTakesNoNewFile_data();
    void saveIntoAFolderThatTakesNoNewFile();
    void saveInPlaceIsWholeAtEveryStep_data();
    void saveInPlaceIsWholeAtEveryStep();
    void saveInPlaceThatWouldTearIsRefused();
    void saveFailureGivesTheSystemsReason_data();
    void saveFailureGivesTheSystemsReason();
    void sharedLogKeepsOwnerAndGroup_data();
    void sharedLogKeepsOwnerAndGroup();
    void saveKeepsPermissionsAndLeavesNoTemporaryFile();
    void hiddenBoxLaysOutOnlyWhenShown();

private:
    // init replaces this before every test function and data row, which deletes the previous
    // folder, so each row starts empty.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Valid only after init has created m_dir.
    QString file(const QString &name) const { return m_dir->filePath(name); }
};

void TestRtfBox::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each lone CR, lone LF or CR LF becomes one CR LF. For example, "\r\n\n\r" holds three breaks and
// comes back as three CR LF, and LF followed by CR counts as two breaks.
void TestRtfBox::lineBreaks_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\r\nb");
    QTest::newRow("trailing break kept") << QStringLiteral("a\n") << QStringLiteral("a\r\n");
    QTest::newRow("only breaks") << QStringLiteral("\r\n\n\r") << QStringLiteral("\r\n\r\n\r\n");
    QTest::newRow("CR then CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\r\n\r\nb");
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << QStringLiteral("a\r\n\r\nb");
}

void TestRtfBox::lineBreaks()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    RichTextBox box;
    box.setText(in);
    QCOMPARE(box.text(), out);
    // Get text, then set it again: what the results log does at every append.
    box.setText(box.text() + QLatin1Char('\n') + QStringLiteral("x"));
    // The LF added above is normalised as well. For example, "a\n" first becomes "a\r\n", then
    // "a\r\n" plus LF plus "x" becomes "a\r\n\r\nx".
    QCOMPARE(box.text(), out + QStringLiteral("\r\nx"));
}

void TestRtfBox::saveThenLoadGivesTheSameText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one break") << QStringLiteral("\r\n");
    QTest::newRow("trailing break") << QStringLiteral("a\r\n");
    // A results entry: a leading break, tabs, a run of spaces, and 45 asterisks with no break
    // after them.
    QTest::newRow("entry")
        << QStringLiteral("\r\n山田太郎\t2024/05/07\t9:05:07\r\n\t市区町村名問題ランダムモード  $$$$$\r\n") +
               QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\r\n") +
               QString(45, QLatin1Char('*'));
    // RTF's own control characters as literal text, plus a character outside the Basic
    // Multilingual Plane and a double trailing break.
    QTest::newRow("awkward") << QStringLiteral("{\\par}\t表ソ😀\r\n\r\n");
}

void TestRtfBox::saveThenLoadGivesTheSameText()
{
    QFETCH(QString, text);
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    RichTextBox saved;
    saved.setText(text);
    saved.SaveFile(path);
    // The file must hold exactly what Rtf::write makes of the text with CR LF turned into LF;
    // loading turns the breaks back into CR LF.
    QCOMPARE(readFile(path), Rtf::write(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));

    RichTextBox loaded;
    // Earlier content must be replaced by the loaded text, not kept or appended to.
    loaded.setText(QStringLiteral("old content"));
    loaded.LoadFile(path);
    QCOMPARE(loaded.text(), text);
}

void TestRtfBox::loadFailureKeepsTheContent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("not RTF") << QStringLiteral("not RTF");
}

void TestRtfBox::loadFailureKeepsTheContent()
{
    QFETCH(QString, kind);
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    // The error starts with an empty description and is overwritten for each kind; only
    // descriptions are compared.
    AppError expected(QString{});
    if (kind == QLatin1String("missing")) {
        expected = Errors::fileNotFound(path);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
        expected = ResultsLog::notRegular(path);
    } else {
        writeFile(path, "This is a text file.\r\n");
        expected = Rtf::notRtf(path);
    }
    RichTextBox box;
    box.setText(QStringLiteral("before\r\n"));
    // The load must throw, and the box must still hold its earlier text afterwards.
    QCOMPARE(failure([&] { box.LoadFile(path); }), expected.description());
    QCOMPARE(box.text(), QStringLiteral("before\r\n"));
}

void TestRtfBox::zeroByteFileIsAnEmptyLog()
{
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    // Unlike the "not RTF" row of the previous test, a file with no bytes at all loads as empty
    // text instead of being refused.
    writeFile(path, QByteArray());
    RichTextBox box;
    box.setText(QStringLiteral("before"));
    box.LoadFile(path);
    QCOMPARE(box.text(), QString());
}

void TestRtfBox::saveRefusesAReadOnlyFile()
{
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    const QByteArray bytes = Rtf::write(QStringLiteral("history\n"));
    writeFile(path, bytes);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, readOnly));

    RichTextBox box;
    box.setText(QString());
    // Even saving empty text fails with EACCES's message. The bytes and the mode of the file are
    // checked to be unchanged.
    QCOMPARE(failure([&] { box.SaveFile(path); }), Errors::fileAccess(path, strerror(EACCES)).description());
    QCOMPARE(readFile(path), bytes);
    QCOMPARE(mode(path), readOnly);
}

void TestRtfBox::saveFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The parent folder does not exist, so the system's reason is ENOENT.
    QTest::newRow("missing folder") << QStringLiteral("missing/Wmiss.rtf") << QString(strerror(ENOENT));
}

void TestRtfBox::saveFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString path = file(name);
    RichTextBox box;
    box.setText(QStringLiteral("x"));
    const QString message = failure([&] { box.SaveFile(path); });
    // The message starts with the fileAccess description and a CR, and the system's reason is only
    // required to appear somewhere in it. No file may be created at the path.
    QVERIFY2(message.startsWith(Errors::fileAccess(path).description() + QLatin1Char('\r')),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY(!QFileInfo(path).isFile());
}

// Anything but a regular file is refused before a byte is read or written:
// a pipe would hang the game, a device would fill its memory.
void TestRtfBox::oddFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("pipe") << QStringLiteral("pipe");
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("link to /dev/null") << QStringLiteral("null");
    QTest::newRow("link to a folder") << QStringLiteral("folder link");
}

void TestRtfBox::oddFilesAreRefused()
{
    QFETCH(QString, kind);
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    // Each kind puts an entry that is not a regular file at the log's name; the folder link points
    // back at the temporary folder itself.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("null"))
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    else
        QVERIFY(QFile::link(m_dir->path(), path));
    // Taken before the calls, so the test can check that a link is still a link afterwards.
    const QFileInfo before(path);

    RichTextBox box;
    box.setText(QStringLiteral("before"));
    // Load and save are both refused with notRegular, and the box keeps its text.
    QCOMPARE(failure([&] { box.LoadFile(path); }), ResultsLog::notRegular(path).description());
    QCOMPARE(box.text(), QStringLiteral("before"));
    QCOMPARE(failure([&] { box.SaveFile(path); }), ResultsLog::notRegular(path).description());
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isFile(), false);
    // QDir::System also lists pipes and links to devices, so the single expected name proves that
    // no temporary or replacement file was left beside the entry.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("Wmiss.rtf")});
}

// A log moved to a disk that is not there: the link is kept, nothing is made
// where it points, and loading and saving both say why.
void TestRtfBox::linkToNothing()
{
    // The "usb" folder does not exist yet, so the link points at nothing.
    const QString target = file(QStringLiteral("usb/Wmiss.rtf"));
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    QVERIFY(QFile::link(target, path));
    const QString expected = ResultsLog::danglingLink(path, target).description();
    // The name exists as a link, so the log is not treated as absent, as a new log would be.
    QVERIFY(!ResultsLog::isAbsent(path));

    RichTextBox box;
    box.setText(QStringLiteral("entry"));
    QCOMPARE(failure([&] { box.LoadFile(path); }), expected);
    QCOMPARE(failure([&] { box.SaveFile(path); }), expected);
    // Where the disk is mounted later, an empty mount point is there already.
    QVERIFY(QDir().mkdir(file(QStringLiteral("usb"))));
    // Once the parent folder exists, saving could create the target, but it is still refused with
    // the same message.
    QCOMPARE(failure([&] { box.SaveFile(path); }), expected);
    QCOMPARE(QFileInfo(path).symLinkTarget(), target);
    QVERIFY(!QFileInfo::exists(target));
}

// A link to a log that is there is followed: the log is written, the link stays.
void TestRtfBox::linkToALogIsFollowed()
{
    // Here the target exists and holds our format, so loading and saving both go through the link.
    QVERIFY(QDir().mkdir(file(QStringLiteral("usb"))));
    const QString target = file(QStringLiteral("usb/Wmiss.rtf"));
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    writeFile(target, Rtf::write(QStringLiteral("history")));
    QVERIFY(QFile::link(target, path));
    RichTextBox box;
    box.LoadFile(path);
    box.setText(box.text() + QStringLiteral("\r\nnew"));
    box.SaveFile(path);
    QCOMPARE(QFileInfo(path).symLinkTarget(), target);
    // The bytes at the target equal Rtf::write of the joined text with LF breaks, and the link
    // itself is left a link.
    QCOMPARE(readFile(target), Rtf::write(QStringLiteral("history\nnew")));
}

void TestRtfBox::saveIntoAFolderThatTakesNoNewFile_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("throughLink");
    // The rows cover our own output, a minimal RTF from another writer, the legacy fixture, and
    // clearing to empty text.
    const QByteArray ours = Rtf::write(QStringLiteral("history"));
    QTest::newRow("append") << ours << QStringLiteral("history\r\nentry") << false;
    QTest::newRow("append through a link") << ours << QStringLiteral("history\r\n表") << true;
    QTest::newRow("log another program wrote")
        << QByteArray("{\\rtf1\\ansi history\\par}") << QStringLiteral("history\r\nentry") << false;
    QTest::newRow("clear") << ours << QString() << false;
    const QByteArray legacy = readFile(QStringLiteral(ZUNKERA_TEST_DATA "/rtf/legacy-log.rtf"));
    // LineBreak::CrLf reads the text with the box's CR LF breaks, so appending CR LF and "entry"
    // gives exactly the text the box will hold.
    const QString legacyText = Rtf::plainText(legacy, Rtf::LineBreak::CrLf).value();
    QTest::newRow("old-format log") << legacy << legacyText + QStringLiteral("\r\nentry") << false;
    QTest::newRow("old-format log cleared") << legacy << QString() << false;
}

// The file itself is writable: only its folder refuses the new file that would
// replace it, so it is written in place.
void TestRtfBox::saveIntoAFolderThatTakesNoNewFile()
{
    QFETCH(QByteArray, old);
    QFETCH(QString, text);
    QFETCH(bool, throughLink);
    const QString folder = file(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    const QString target = folder + QStringLiteral("/Wmiss.rtf");
    writeFile(target, old);
    const QString path = throughLink ? file(QStringLiteral("Wmiss.rtf")) : target;
    if (throughLink)
        QVERIFY(QFile::link(target, path));
    // The lock comes after the file and the link are made, because neither could be created in a
    // locked folder.
    const LockedFolder locked(folder);
    if (!locked.ok())
        QSKIP("this system does not let the test make a folder read-only");
    // An unchanged inode number shows that the file was rewritten in place rather than replaced by
    // a new file.
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

    RichTextBox box;
    box.setText(text);
    box.SaveFile(path);
    RichTextBox loaded;
    loaded.LoadFile(path);
    QCOMPARE(loaded.text(), text);
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    // Only the log may be listed; a hidden leftover would show up here.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Wmiss.rtf")});
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
}

// A kill can stop a save in place between any two writes, and inside any
// write of more than one byte: every state the file can be left in must read
// as the old log or the new one, for a log of any kind.
void TestRtfBox::saveInPlaceIsWholeAtEveryStep_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("after");
    // before is our own encoding of old, and after is old with the entry appended; the texts use
    // LF, as Rtf::plainText reads them in the test below.
    const auto ours = [](const char *name, const QString &old, const QString &entry) {
        QTest::newRow(name) << Rtf::write(old) << old + entry;
    };
    ours("empty log, name in kana", QString(), QStringLiteral("\nたろう\t2024/05/07"));
    ours("name in letters", QStringLiteral("\nx\n***"), QStringLiteral("\nTaro\tx"));
    ours("name with a digit", QStringLiteral("\nx\n***"), QStringLiteral("\n1\tx"));
    ours("name with a space", QStringLiteral("\nx\n***"), QStringLiteral("\n x"));
    ours("name with a backslash", QStringLiteral("\nx\n***"), QStringLiteral("\n\\{x}"));
    ours("name with a brace", QStringLiteral("\nx\n***"), QStringLiteral("\n}{"));
    ours("log ends in a break", QStringLiteral("x\n"), QStringLiteral("\nx"));
    const QString entry = QStringLiteral("\nたろう\t2024/05/07\t9:05:07\n\t表 {ソ}\\\n****");
    const QByteArray legacy = readFile(QStringLiteral(ZUNKERA_TEST_DATA "/rtf/legacy-log.rtf"));
    const QByteArray wordProcessor = readFile(QStringLiteral(ZUNKERA_TEST_DATA "/rtf/wordprocessor.rtf"));
    const QByteArray rawShiftJis = readFile(QStringLiteral(ZUNKERA_TEST_DATA "/rtf/legacy-raw-sjis.rtf"));
    // A trail byte 0x5C right before a brace or a backslash: "{\b ソ}", "表\{".
    const QByteArray rawBrace = readFile(QStringLiteral(ZUNKERA_TEST_DATA "/rtf/legacy-raw-sjis-brace.rtf"));
    // Each fixture gives two rows, one appending an entry to the text plainText reads from it and
    // one clearing it.
    for (const auto &[name, bytes] :
         {std::pair{"old-format log", legacy}, std::pair{"word processor", wordProcessor},
          std::pair{"raw Shift-JIS", rawShiftJis},
          std::pair{"raw Shift-JIS, 0x5C before a brace", rawBrace}}) {
        const QString old = Rtf::plainText(bytes).value();
        QTest::addRow("%s, appended", name) << bytes << old + entry;
        QTest::addRow("%s, cleared", name) << bytes << QString();
    }
    // The document ends without a final paragraph mark.
    QTest::newRow("no last paragraph mark")
        << QByteArray("{\\rtf1\\ansi history}") << QStringLiteral("history\nx");
    QTest::newRow("ours, cleared") << Rtf::write(QStringLiteral("a\nb")) << QString();
    QTest::newRow("ours, cleared twice") << Rtf::write(QString()) << QString();
    // Neither this row nor the next holds an RTF document yet.
    QTest::newRow("white space only") << QByteArray("\r\n   \r\n") << entry;
    QTest::newRow("zero bytes") << QByteArray() << entry;
}

void TestRtfBox::saveInPlaceIsWholeAtEveryStep()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, after);
    // Until the plan has finished, every state must still read as this text or as after.
    const QString old = Rtf::plainText(before).value();
    const std::optional<ResultsLog::InPlacePlan> plan = ResultsLog::planInPlace(before, Rtf::write(after));
    QVERIFY(plan);
    // state follows the file as each write of the plan is applied in order.
    QByteArray state = before;
    for (const ResultsLog::Write &write : plan->writes) {
        // A file with no document yet first takes the smallest one, in a
        // write too short for a kill to cut.
        const bool first = &write == &plan->writes.front() && write.bytes == "{\\rtf1}";
        // Each prefix of a write is tried, from one byte up to the whole write. For example, a
        // 3-byte write at offset 10 is checked with 1, 2 and then 3 of its bytes in place. A
        // one-byte write, or the first "{\\rtf1}", is tried once and whole.
        const qsizetype cuts = write.bytes.size() > 1 && !first ? write.bytes.size() : 1;
        for (qsizetype cut = 1; cut <= cuts; ++cut) {
            const qsizetype written = first ? write.bytes.size() : cut;
            QByteArray partial = state;
            // A write reaching past the end first extends the array, so replace overwrites bytes
            // instead of inserting them.
            if (partial.size() < write.at + written)
                partial.resize(write.at + written);
            partial.replace(write.at, written, write.bytes.left(written));
            // A state that does not parse reads as "<not RTF>", which matches neither expected
            // text in these rows and so fails the check.
            const QString read = Rtf::plainText(partial).value_or(QStringLiteral("<not RTF>"));
            QVERIFY2(read == old || read == after, qPrintable(read));
        }
        if (state.size() < write.at + write.bytes.size())
            state.resize(write.at + write.bytes.size());
        state.replace(write.at, write.bytes.size(), write.bytes);
    }
    // The plan's final size may be shorter than before, as in the cleared rows, so the file is cut
    // to it.
    state.truncate(plan->size);
    QCOMPARE(Rtf::plainText(state), after);
}

// Where no such steps exist, the save in place is refused and the log kept.
void TestRtfBox::saveInPlaceThatWouldTearIsRefused()
{
    // planInPlace gives no plan for these two pairs: one rewrites the old text, and the other
    // starts from bytes that are not RTF.
    QVERIFY(
        !ResultsLog::planInPlace(Rtf::write(QStringLiteral("history")), Rtf::write(QStringLiteral("other"))));
    QVERIFY(!ResultsLog::planInPlace(QByteArray("not RTF"), Rtf::write(QStringLiteral("entry"))));

    const QString folder = file(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/Wmiss.rtf");
    const QByteArray old = Rtf::write(QStringLiteral("history"));
    writeFile(path, old);
    const LockedFolder locked(folder);
    if (!locked.ok())
        QSKIP("this system does not let the test make a folder read-only");
    RichTextBox box;
    box.setText(QStringLiteral("rewritten"));
    // In a locked folder with no plan, the save fails with notInPlace and the old bytes stay
    // untouched.
    QCOMPARE(failure([&] { box.SaveFile(path); }), ResultsLog::notInPlace(path).description());
    QCOMPARE(readFile(path), old);
}

void TestRtfBox::saveFailureGivesTheSystemsReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("disk full") << QStringLiteral("full") << ENOSPC;
    QTest::newRow("read-only file system") << QStringLiteral("read-only") << EROFS;
}

// The old log stays whole, and the message says what the system said.
void TestRtfBox::saveFailureGivesTheSystemsReason()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    const QString folder = file(QStringLiteral("disk"));
    // The disk is unmounted when this object goes out of scope at the end of the test.
    const SmallDisk disk(folder, QStringLiteral("64k"));
    if (!disk.ok())
        QSKIP("this system does not let the test mount a small file system");
    const QString path = folder + QStringLiteral("/Wmiss.rtf");
    // The first save happens before the disk is filled or made read-only, so before holds a whole
    // log.
    const QString history = QStringLiteral("\r\n表町\tソボマ").repeated(300);
    RichTextBox box;
    box.setText(history);
    box.SaveFile(path);
    const QByteArray before = readFile(path);
    // Once filled, neither a new file nor growth of the old one fits, and the system reports
    // ENOSPC.
    if (kind == QLatin1String("full"))
        fill(folder);
    else
        QVERIFY(disk.makeReadOnly());

    box.setText(history + QStringLiteral("\r\nentry"));
    QCOMPARE(failure([&] { box.SaveFile(path); }),
             Errors::fileAccess(path, QString::fromLocal8Bit(strerror(error))).description());
    QCOMPARE(readFile(path), before);
    // filler and byte are the fill helper's own files; once they are removed, only the log may
    // remain, so no temporary file is left behind.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    left.removeAll(QStringLiteral("byte"));
    QCOMPARE(left, QStringList{QStringLiteral("Wmiss.rtf")});
}

void TestRtfBox::sharedLogKeepsOwnerAndGroup_data()
{
    QTest::addColumn<bool>("asAnotherPlayer");
    // The superuser may give the new file the old one's owner.
    QTest::newRow("superuser") << false;
    // A player of the log's group may not, and writes the log in place.
    QTest::newRow("another player of the group") << true;
}

// A log several players share, writable by their group: a save by one of them
// leaves it open to all of them.
void TestRtfBox::sharedLogKeepsOwnerAndGroup()
{
    QFETCH(bool, asAnotherPlayer);
    // Only the superuser may use chown here and start a child that takes other user and group ids.
    if (::geteuid() != 0)
        QSKIP("only the superuser can set up a log of other players");
    const QString folder = file(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                   QFile::ExeOther;
    // Both folders are opened to everyone so that the child, running as another user, can reach
    // the log. The log itself gets rw-rw-r--.
    QVERIFY(QFile::setPermissions(m_dir->path(), all));
    QVERIFY(QFile::setPermissions(folder, all));
    const QString path = folder + QStringLiteral("/Wmiss.rtf");
    writeFile(path, Rtf::write(QStringLiteral("history")));
    const QFile::Permissions shared =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, shared));
    // After chown, neither the owner nor the group of the log is the superuser running the test.
    QCOMPARE(::chown(QFile::encodeName(path).constData(), SharedOwner, SharedGroup), 0);

    if (asAnotherPlayer) {
        QProcess player;
        // The same binary is started with --save-as-player, which main handles before any test
        // runs. A non-zero exit fails the test and shows what the child printed.
        player.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-as-player"), path});
        QVERIFY(player.waitForFinished());
        QVERIFY2(player.exitCode() == 0, player.readAllStandardError().constData());
    } else {
        RichTextBox box;
        box.setText(QStringLiteral("history\r\nentry"));
        box.SaveFile(path);
    }
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // Whichever way the save ran, the owner, group and mode must be unchanged and the entry
    // appended.
    QCOMPARE(after.st_uid, uid_t(SharedOwner));
    QCOMPARE(after.st_gid, gid_t(SharedGroup));
    QCOMPARE(mode(path), shared);
    RichTextBox loaded;
    loaded.LoadFile(path);
    QCOMPARE(loaded.text(), QStringLiteral("history\r\nentry"));
}

void TestRtfBox::saveKeepsPermissionsAndLeavesNoTemporaryFile()
{
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    writeFile(path, Rtf::write(QString()));
    // rw-r-----, which the save must keep exactly.
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));

    RichTextBox box;
    box.setText(QStringLiteral("entry"));
    box.SaveFile(path);
    QCOMPARE(mode(path), permissions);
    // The only entry left is the log, so no temporary file remains after the save.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Wmiss.rtf")});
}

void TestRtfBox::hiddenBoxLaysOutOnlyWhenShown()
{
    QWidget window;
    auto *hidden = new RichTextBox(&window);
    auto *shown = new RichTextBox(&window);
    hidden->hide();
    window.show();
    // Text is set while one box is hidden and the other is shown.
    hidden->setText(QStringLiteral("a\r\nb"));
    shown->setText(QStringLiteral("c\r\nd"));
    // The hidden box has not laid out its text, so toPlainText is still empty, while the shown box
    // displays LF breaks.
    QCOMPARE(hidden->toPlainText(), QString());
    QCOMPARE(shown->toPlainText(), QStringLiteral("c\nd"));
    QVERIFY(shown->isReadOnly());

    // Showing the box lays out the stored text; text() keeps CR LF while the display uses LF.
    hidden->show();
    QCOMPARE(hidden->toPlainText(), QStringLiteral("a\nb"));
    QCOMPARE(hidden->text(), QStringLiteral("a\r\nb"));
}

// Another player of the group appends to the shared log.
int saveAsPlayer(const QString &path)
{
    // The order matters: groups and the group id are set while still root, because after setuid to
    // a non-root id they can no longer be changed. Exit code 2 means the identity switch failed,
    // and 1 means an AppError was thrown.
    const gid_t groups[] = {SharedGroup};
    if (::setgroups(1, groups) != 0 || ::setgid(SharedGroup) != 0 || ::setuid(OtherPlayer) != 0)
        return 2;
    try {
        RichTextBox box;
        box.LoadFile(path);
        box.setText(box.text() + QStringLiteral("\r\nentry"));
        box.SaveFile(path);
    } catch (const AppError &error) {
        // The parent reads this from the child's standard error when the exit code is not zero.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

// A QApplication is created before any widget, in both modes. Exactly three arguments select the
// player mode; anything else runs the tests.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--save-as-player") == 0)
        return saveAsPlayer(QString::fromLocal8Bit(argv[2]));
    TestRtfBox test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_rtfbox.moc"
