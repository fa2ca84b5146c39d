#include "ui/RichTextBox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// An independent reader, the office suite's text export, must find in our
// results log the same plain text the program reads from it.
namespace {

struct Sample
{
    const char *name;
    QString text;
};

QList<Sample> samples()
{
    const QString stars(45, QLatin1Char('*'));
    const QString entry =
        QStringLiteral("\n山田太郎\t2024/05/07\t9:05:07\n\t市区町村名問題ランダムモード  $$$$$\n\n"
                       "解 答\t  誤 答\n") +
        stars + QStringLiteral("\n表町\tソボマ\n\n十日町\t\n\n") + QString(48, QLatin1Char(' ')) +
        QStringLiteral("間違い  2/59\n") + stars;
    const QString perfect =
        QStringLiteral("\nたろう\t2024/05/07\t14:30:00\n\t市区町村名問題順番モード  $$$$$\n") +
        QString(49, QLatin1Char(' ')) + QStringLiteral("59問 全問正解\n") + stars;
    QString log;
    for (int i = 0; i < 200; ++i)
        log += i % 2 ? entry : perfect;
    return {
        {"empty", QString()},
        {"entry", entry},
        {"two entries", perfect + entry},
        {"long log", log},
        {"awkward", QStringLiteral("{braces} \\back\\slash\\ \\par\ttab\n\nｱｲｳ ＡＢＣ ①② 𠮷😀 é€ Ω\n-1\n2")},
        {"trailing breaks", QStringLiteral("a\n\n")},
    };
}

// The export's text as ours: UTF-8 without a byte order mark, LF line breaks,
// no six-per-em spaces (it puts them into runs of spaces), no trailing breaks.
QString normalised(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.remove(QChar(0x2006));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

class TestRtfLibreOffice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameText_data();
    void sameText();

private:
    QTemporaryDir m_dir;
};

void TestRtfLibreOffice::initTestCase()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice (LibreOffice Writer) is not installed: the independent reader check is skipped");
    QVERIFY(m_dir.isValid());

    QStringList arguments = {QStringLiteral("--headless"),
                             QStringLiteral("-env:UserInstallation=file://") +
                                 m_dir.filePath(QStringLiteral("profile")),
                             QStringLiteral("--convert-to"),
                             QStringLiteral("txt:Text"),
                             QStringLiteral("--outdir"),
                             m_dir.filePath(QStringLiteral("out"))};
    const QList<Sample> all = samples();
    for (int i = 0; i < all.size(); ++i) {
        const QString path = m_dir.filePath(QStringLiteral("sample%1.rtf").arg(i));
        RichTextBox box;
        box.setText(all[i].text);
        box.SaveFile(path);
        arguments << path;
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice, arguments);
    QVERIFY2(process.waitForFinished(300000), "soffice did not finish");
    QVERIFY2(process.exitCode() == 0, process.readAll().constData());
}

void TestRtfLibreOffice::sameText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    const QList<Sample> all = samples();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i << all[i].text;
}

void TestRtfLibreOffice::sameText()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFile exported(m_dir.filePath(QStringLiteral("out/sample%1.txt").arg(index)));
    QVERIFY2(exported.open(QIODevice::ReadOnly), qPrintable(exported.fileName()));
    QCOMPARE(normalised(QString::fromUtf8(exported.readAll())), normalised(text));
}

QTEST_MAIN(TestRtfLibreOffice)
#include "tst_rtflibreoffice.moc"
