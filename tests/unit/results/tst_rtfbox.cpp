#include "app/AppError.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"
#include "ui/RichTextBox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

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
        m_ok = geteuid() == 0 ? chattr(QStringLiteral("+i"))
                              : QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~LockedFolder()
    {
        if (geteuid() == 0)
            chattr(QStringLiteral("-i"));
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok() const { return m_ok; }

private:
    bool chattr(const QString &flag) const
    {
        return QProcess::execute(QStringLiteral("chattr"), {flag, m_path}) == 0;
    }
    QString m_path;
    bool m_ok = false;
};

// The permission bits of a file, without Qt's flags for the current user.
QFile::Permissions mode(const QString &path)
{
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// The description of the failure of an action, or an empty text if it did not fail.
QString failure(const std::function<void()> &action)
{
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
    void saveIntoAnUnwritableFolder();
    void saveKeepsPermissionsAndLeavesNoTemporaryFile();
    void hiddenBoxLaysOutOnlyWhenShown();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString file(const QString &name) const { return m_dir->filePath(name); }
};

void TestRtfBox::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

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
    QCOMPARE(box.text(), out + QStringLiteral("\r\nx"));
}

void TestRtfBox::saveThenLoadGivesTheSameText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one break") << QStringLiteral("\r\n");
    QTest::newRow("trailing break") << QStringLiteral("a\r\n");
    QTest::newRow("entry")
        << QStringLiteral("\r\n山田太郎\t2024/05/07\t9:05:07\r\n\t市区町村名問題ランダムモード  $$$$$\r\n") +
               QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\r\n") +
               QString(45, QLatin1Char('*'));
    QTest::newRow("awkward") << QStringLiteral("{\\par}\t表ソ😀\r\n\r\n");
}

void TestRtfBox::saveThenLoadGivesTheSameText()
{
    QFETCH(QString, text);
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    RichTextBox saved;
    saved.setText(text);
    saved.SaveFile(path);
    QCOMPARE(readFile(path), Rtf::write(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));

    RichTextBox loaded;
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
    AppError expected(QString{});
    if (kind == QLatin1String("missing")) {
        expected = Errors::fileNotFound(path);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
        expected = Errors::fileAccess(path);
    } else {
        writeFile(path, "This is a text file.\r\n");
        expected = Rtf::notRtf(path);
    }
    RichTextBox box;
    box.setText(QStringLiteral("before\r\n"));
    QCOMPARE(failure([&] { box.LoadFile(path); }), expected.description());
    QCOMPARE(box.text(), QStringLiteral("before\r\n"));
}

void TestRtfBox::zeroByteFileIsAnEmptyLog()
{
    const QString path = file(QStringLiteral("Wmiss.rtf"));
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
    QCOMPARE(failure([&] { box.SaveFile(path); }), Errors::fileAccess(path).description());
    QCOMPARE(readFile(path), bytes);
    QCOMPARE(mode(path), readOnly);
}

void TestRtfBox::saveFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("folder in the way") << QStringLiteral("Wmiss.rtf");
    QTest::newRow("missing folder") << QStringLiteral("missing/Wmiss.rtf");
}

void TestRtfBox::saveFailures()
{
    QFETCH(QString, name);
    const QString path = file(name);
    if (!name.contains(QLatin1Char('/')))
        QVERIFY(QDir().mkdir(path));
    RichTextBox box;
    box.setText(QStringLiteral("x"));
    QCOMPARE(failure([&] { box.SaveFile(path); }), Errors::fileAccess(path).description());
    QVERIFY(!QFileInfo(path).isFile());
}

void TestRtfBox::saveIntoAnUnwritableFolder()
{
    const QString folder = file(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/Wmiss.rtf");
    const QByteArray bytes = Rtf::write(QStringLiteral("history\n"));
    writeFile(path, bytes);
    const LockedFolder locked(folder);
    if (!locked.ok())
        QSKIP("this system does not let the test make a folder read-only");

    // The file itself is writable: only the folder stops the new file from replacing it.
    RichTextBox box;
    box.setText(QStringLiteral("x"));
    QCOMPARE(failure([&] { box.SaveFile(path); }), Errors::fileAccess(path).description());
    QCOMPARE(readFile(path), bytes);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Wmiss.rtf")});
}

void TestRtfBox::saveKeepsPermissionsAndLeavesNoTemporaryFile()
{
    const QString path = file(QStringLiteral("Wmiss.rtf"));
    writeFile(path, Rtf::write(QString()));
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));

    RichTextBox box;
    box.setText(QStringLiteral("entry"));
    box.SaveFile(path);
    QCOMPARE(mode(path), permissions);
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
    hidden->setText(QStringLiteral("a\r\nb"));
    shown->setText(QStringLiteral("c\r\nd"));
    QCOMPARE(hidden->toPlainText(), QString());
    QCOMPARE(shown->toPlainText(), QStringLiteral("c\nd"));
    QVERIFY(shown->isReadOnly());

    hidden->show();
    QCOMPARE(hidden->toPlainText(), QStringLiteral("a\nb"));
    QCOMPARE(hidden->text(), QStringLiteral("a\r\nb"));
}

QTEST_MAIN(TestRtfBox)
#include "tst_rtfbox.moc"
