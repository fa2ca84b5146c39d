#include "results/ResultsLog.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"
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
    // The file's bytes where they are not what a save of text writes.
    QByteArray document;
};

// What a save in place of after leaves in a file that held before.
QByteArray savedInPlace(const QByteArray &before, const QString &after)
{
    const std::optional<ResultsLog::InPlacePlan> plan = ResultsLog::planInPlace(before, Rtf::write(after));
    if (!plan)
        qFatal("no save in place");
    QByteArray state = before;
    for (const ResultsLog::Write &write : plan->writes) {
        if (state.size() < write.at + write.bytes.size())
            state.resize(write.at + write.bytes.size());
        state.replace(write.at, write.bytes.size(), write.bytes);
    }
    state.truncate(plan->size);
    return state;
}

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
    // As the legacy rich-text control writes a log: Shift-JIS escapes, CR LF, a NUL at the end.
    const QByteArray legacy =
        QByteArrayLiteral(
            "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl{\\f0\\fnil\\fcharset128 "
            "\\'82\\'6c\\'82\\'72;}}\r\n\\viewkind4\\uc1\\pard\\lang1041\\f0\\fs18 \\par\r\n"
            "\\'8e\\'52\\'93\\'63\\tab 2024/05/07\\tab 9:05:07\\par\r\n}\r\n") +
        '\0';
    const QString legacyText = QStringLiteral("\n山田\t2024/05/07\t9:05:07");
    const QByteArray twice =
        savedInPlace(savedInPlace(legacy, legacyText + entry), legacyText + entry + perfect);
    return {
        {"old-format log appended in place twice", legacyText + entry + perfect, twice},
        {"empty", QString()},
        {"entry", entry},
        {"two entries", perfect + entry},
        {"long log", log},
        {"awkward", QStringLiteral("{braces} \\back\\slash\\ \\par\ttab\n\nｱｲｳ ＡＢＣ ①② 𠮷😀 é€ Ω\n-1\n2")},
        {"trailing breaks", QStringLiteral("a\n\n")},
    };
}

// Documents of other writers, read by both.
QList<std::pair<const char *, QByteArray>> documents()
{
    QFile legacy(QStringLiteral(ZUNKERA_TEST_DATA "/rtf/legacy-page-break.rtf"));
    if (!legacy.open(QIODevice::ReadOnly))
        qFatal("missing fixture legacy-page-break.rtf");
    QList<std::pair<const char *, QByteArray>> all = {{"legacy log with breaks", legacy.readAll()}};
    const std::pair<const char *, const char *> breaks[] = {
        {"breaks inside lines", "a\\line b\\sect c\\page d\\column e\\par"},
        {"par page", "a\\par\\page b"},
        {"par sect", "a\\par\\sect b"},
        {"par column", "a\\par\\column b"},
        {"page in a group", "a\\par {\\page }b"},
        {"formatting between", "a\\par\\pard\\plain\\page b"},
        {"par page par", "a\\par\\page\\par b"},
        {"second break after a mark", "a\\par\\page\\page b"},
        {"two breaks in a line", "a\\sect\\sect b"},
        {"page then a mark", "a\\page\\par b"},
        {"after a line break", "a\\line\\page b"},
        {"at the start", "\\page a"},
    };
    for (const auto &[name, body] : breaks)
        all.append({name, QByteArray("{\\rtf1\\ansi ") + body + "}"});
    return all;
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
    void sameReading_data();
    void sameReading();
    void legacyBreaksKeptThroughAnAppend();

  private:
    // The office suite's text of the document saved under that name.
    QString exported(const QString &name) const;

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
        if (all[i].document.isEmpty()) {
            RichTextBox box;
            box.setText(all[i].text);
            box.SaveFile(path);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(all[i].document);
        }
        arguments << path;
    }
    const auto others = documents();
    for (int i = 0; i < others.size(); ++i) {
        QFile file(m_dir.filePath(QStringLiteral("document%1.rtf").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(others[i].second);
        arguments << file.fileName();
    }
    // The legacy log after one game's append, as the game appends.
    RichTextBox log;
    log.LoadFile(m_dir.filePath(QStringLiteral("document0.rtf")));
    log.setText(log.text() + samples()[1].text);
    log.SaveFile(m_dir.filePath(QStringLiteral("appended.rtf")));
    arguments << m_dir.filePath(QStringLiteral("appended.rtf"));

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

QString TestRtfLibreOffice::exported(const QString &name) const
{
    QFile file(m_dir.filePath(QStringLiteral("out/") + name + QStringLiteral(".txt")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no export of %1>").arg(name);
    return normalised(QString::fromUtf8(file.readAll()));
}

void TestRtfLibreOffice::sameReading_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("document");
    const auto all = documents();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].first) << i << all[i].second;
}

// Documents we did not write read as the office suite reads them, breaks of
// pages, sections and columns above all.
void TestRtfLibreOffice::sameReading()
{
    QFETCH(int, index);
    QFETCH(QByteArray, document);
    const std::optional<QString> ours = Rtf::plainText(document);
    QVERIFY(ours);
    QCOMPARE(exported(QStringLiteral("document%1").arg(index)), normalised(*ours));
}

// The old history, as the office suite shows it, is followed by the new entry
// and nothing else: not an empty line where a break was.
void TestRtfLibreOffice::legacyBreaksKeptThroughAnAppend()
{
    const QString before = exported(QStringLiteral("document0"));
    QVERIFY(before.contains(QStringLiteral("山田太郎\t2024/05/09")));
    QCOMPARE(exported(QStringLiteral("appended")), before + normalised(samples()[1].text));
}

QTEST_MAIN(TestRtfLibreOffice)
#include "tst_rtflibreoffice.moc"
