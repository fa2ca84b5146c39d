/*
 * Checks the game's results log, an RTF file, against what a player expects. OfficeReader turns a
 * copy of the log into plain text with soffice and normalises it. compareLog builds one anchored
 * regular expression from the lines of every ExpectedEntry, adds date and time groups to each name
 * line, and then checks that each captured stamp lies in its entry's window. municipalities reads
 * the names from the program's database through SQLite, and readFile and waitForChange let a test
 * wait until the log has been rewritten.
 */
#include "ResultsLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace {

const QString Stars(45, QLatin1Char('*'));

// The export puts six-per-em spaces into runs of spaces and ends with the
// last paragraph mark.
QString normalised(QString text)
{
    // A leading byte-order mark, decoded as U+FEFF, would stop the ^ anchor in compareLog from
    // matching.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.remove(QChar(0x2006));
    // Trailing breaks are dropped so that the $ anchor in compareLog meets the last line of stars.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The lines of an entry; the name line leaves out the date and time.
QStringList entryLines(const ExpectedEntry &e)
{
    QStringList lines;
    // Index 1 is the name line, and pattern and shown append the date and time to it; the empty
    // first line turns into the break in front of each entry once the lines are joined.
    lines << QString() // every entry begins with a line break
          << e.name + QLatin1Char('\t')
          << QLatin1Char('\t') + e.caption + (e.retry ? QString() : QStringLiteral("  $$$$$"));
    // Four layouts: the misses listed with a count (two misses of 59 give "間違い  2/59"), a retry
    // with a perfect name, a plain retry, or a game with no misses; each uses its own fixed
    // padding.
    if (!e.misses.isEmpty()) {
        lines << QString() << QStringLiteral("解 答\t  誤 答") << Stars;
        for (const QString &miss : e.misses)
            lines << miss << QString();
        lines << QString(48, QLatin1Char(' ')) +
                     QStringLiteral("間違い  %1/%2").arg(e.misses.size()).arg(e.questionTotal);
    } else if (e.retry && !e.perfectName.isEmpty()) {
        lines << QString(45, QLatin1Char(' ')) +
                     QStringLiteral("%1 %2問 全問正解").arg(e.perfectName).arg(e.questionTotal);
    } else if (e.retry) {
        lines << QString(45, QLatin1Char(' ')) + QStringLiteral("%1問 リトライ正解").arg(e.questionTotal);
    } else {
        lines << QString(49, QLatin1Char(' ')) + QStringLiteral("%1問 全問正解").arg(e.questionTotal);
    }
    lines << Stars;
    return lines;
}

QString pattern(const ExpectedEntry &e)
{
    // Each literal line is escaped so that characters such as the $ marks match as themselves;
    // only the four appended groups capture.
    QStringList lines = entryLines(e);
    for (QString &line : lines)
        line = QRegularExpression::escape(line);
    // Date in the C locale's short format; time as h:mm:ss.
    lines[1] += QStringLiteral(R"((\d{4}/\d{2}/\d{2})\t(1?\d|2[0-3]):([0-5]\d):([0-5]\d))");
    return lines.join(QLatin1Char('\n'));
}

// The readable form of the same lines for a failure message, with placeholders where the pattern
// has groups.
QString shown(const ExpectedEntry &e)
{
    QStringList lines = entryLines(e);
    lines[1] += QStringLiteral("<date>\t<time>");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool OfficeReader::read(const QString &rtfPath, QString *text)
{
    // A copy under a fresh name: the export is named after its source.
    const QString name = QStringLiteral("log%1").arg(++m_count);
    const QString copy = m_dir.filePath(name + QStringLiteral(".rtf"));
    const QString outDir = m_dir.filePath(QStringLiteral("out"));
    if (!QFile::copy(rtfPath, copy)) {
        m_error = "cannot copy " + rtfPath.toUtf8();
        return false;
    }
    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the UserInstallation profile both point into the reader's temporary directory, and
    // without DISPLAY soffice does not reach for a screen.
    env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    env.remove(QStringLiteral("DISPLAY"));
    office.setProcessEnvironment(env);
    // Merged channels let readAll below report both stdout and stderr when the conversion fails.
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("profile")),
                  QStringLiteral("--convert-to"), QStringLiteral("txt:Text"), QStringLiteral("--outdir"),
                  outDir, copy});
    if (!office.waitForFinished(180000)) {
        office.kill();
        office.waitForFinished(5000);
        m_error = "soffice did not finish in time";
        return false;
    }
    // soffice names its output after the input's base name with a .txt suffix.
    QFile exported(outDir + QLatin1Char('/') + name + QStringLiteral(".txt"));
    if (office.exitCode() != 0 || !exported.open(QIODevice::ReadOnly)) {
        m_error = "soffice could not convert the log: " + office.readAll();
        return false;
    }
    *text = normalised(QString::fromUtf8(exported.readAll()));
    return true;
}

QString compareLog(const QString &text, const QList<ExpectedEntry> &entries)
{
    QString full;
    for (const ExpectedEntry &e : entries)
        full += pattern(e);
    // The anchors require the text to be exactly these entries and nothing more; entry i's groups
    // are then 4i+1 to 4i+4, so the second entry's are 5 to 8.
    const QRegularExpression whole(QLatin1Char('^') + full + QLatin1Char('$'));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch()) {
        QString expected;
        for (const ExpectedEntry &e : entries)
            expected += shown(e);
        return QStringLiteral("the log reads:\n[%1]\nexpected:\n[%2]").arg(text, expected);
    }
    for (int i = 0; i < entries.size(); ++i) {
        const QString date = m.captured(4 * i + 1);
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(m.captured(4 * i + 2), m.captured(4 * i + 3), m.captured(4 * i + 4));
        const QDateTime stamp =
            QDateTime::fromString(date + QLatin1Char(' ') + time, QStringLiteral("yyyy/MM/dd H:mm:ss"));
        // The log keeps whole seconds, so the window is widened to whole seconds: a notBefore of
        // 10:00:00.700 becomes 10:00:00, and a stamp of 10:00:00 passes.
        const QDateTime from = entries[i].notBefore.addMSecs(-entries[i].notBefore.time().msec());
        const QDateTime to = entries[i].notAfter.addSecs(1);
        if (!stamp.isValid() || stamp < from || stamp > to)
            return QStringLiteral("entry %1 is stamped %2 %3, not between %4 and %5")
                .arg(i + 1)
                .arg(date, time, from.toString(Qt::ISODate), entries[i].notAfter.toString(Qt::ISODate));
    }
    return QString();
}

QStringList municipalities()
{
    QStringList names;
    {
        // The named connection leaves the default connection alone; the inner block ends db and
        // query first so that removeDatabase finds no connection in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-names"));
        db.setDatabaseName(QStringLiteral(ZUNKERA_PROGRAM_DIR "/kestoradaze.mdb"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT * FROM tyouson"), db);
            // indexOf gives -1 when the column is missing, and the list then stays empty.
            const int field = query.record().indexOf(QStringLiteral("市区町村"));
            while (field >= 0 && query.next())
                names << query.value(field).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-names"));
    return names;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file reads as empty, so waitForChange sees a missing file as an
    // empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool waitForChange(const QString &path, const QByteArray &before, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // do-while checks the file at least once even with a zero timeout, then polls every 50 ms.
    do {
        if (readFile(path) != before)
            return true;
        QThread::msleep(50);
    } while (timer.elapsed() < timeoutMs);
    return false;
}
