// The text of a results entry, composed the way the game composes it.
#include "results/ResultsEntry.h"

#include <QtTest>

// Registers GameResult with the meta-type system so that it can be a QTest data column and a
// QFETCH target in entries().
Q_DECLARE_METATYPE(GameResult)

namespace {

// Each piece after a line break, then the line breaks of the rich-text box.
QString compose(const GameResult &result)
{
    // Each piece gets a '\n' in front of it, so the text begins with a line break, and every '\n'
    // becomes CR LF afterwards. That includes a '\n' inside a piece, such as the one ending a
    // miss. For example, pieces {"a", "b\n"} give "\na\nb\n" and then "\r\na\r\nb\r\n".
    QString text;
    for (const QString &piece : ResultsEntry::pieces(result))
        text += QLatin1Char('\n') + piece;
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Puts CR LF between lines with none at the end, so a leading "" in the list gives the leading CR
// LF that compose() produces.
QString lines(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// Forty-five asterisks; fixedRuns() counts this run again without using this constant.
const QString Stars = QStringLiteral("*********************************************");
const QString Sequential = QStringLiteral("市区町村名問題順次モード");
const QString Random = QStringLiteral("市区町村名問題ランダムモード");
// One fixed moment for most rows, with a single-digit hour, so the expected time reads "9:05:07"
// without a leading zero.
const QDateTime When(QDate(2024, 5, 7), QTime(9, 5, 7));

} // namespace

class TestResultsEntry : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void pastedControls_data();
    void pastedControls();
    void fixedRuns();
    void timeText_data();
    void timeText();
    void dateText_data();
    void dateText();
};

// Rows with the retry flag set leave out the "  $$$$$" after the mode. The count line is padded
// with 48 spaces for misses, 49 for a normal perfect game and 45 for a perfect retry, practice or
// review.
void TestResultsEntry::entries_data()
{
    QTest::addColumn<GameResult>("result");
    QTest::addColumn<QString>("text");

    // Each miss is "answer TAB typed" followed by an empty line, and the count line shows the
    // misses over the question count: two misses of 59 give "2/59".
    QTest::newRow("normal with misses")
        << GameResult{QStringLiteral("太郎"), When, Random, false, 59,
                      {QStringLiteral("福島市\t福鳥市"), QStringLiteral("伊達市\t")}}
        << lines({"", "太郎\t2024/05/07\t9:05:07", "\t" + Random + "  $$$$$", "", "解 答\t  誤 答", Stars,
                  "福島市\t福鳥市", "", "伊達市\t", "", QString(48, ' ') + "間違い  2/59", Stars});
    QTest::newRow("normal perfect")
        << GameResult{QStringLiteral("花子"), When, Sequential, false, 59, {}}
        << lines({"", "花子\t2024/05/07\t9:05:07", "\t" + Sequential + "  $$$$$",
                  QString(49, ' ') + "59問 全問正解", Stars});
    QTest::newRow("retry with misses")
        << GameResult{QStringLiteral("太郎"), When, Sequential, true, 3, {QStringLiteral("只見町\tただみ")}}
        << lines({"", "太郎\t2024/05/07\t9:05:07", "\t" + Sequential, "", "解 答\t  誤 答", Stars,
                  "只見町\tただみ", "", QString(48, ' ') + "間違い  1/3", Stars});
    QTest::newRow("retry perfect")
        << GameResult{QStringLiteral("太郎"), When, Random, true, 3, {}}
        << lines({"", "太郎\t2024/05/07\t9:05:07", "\t" + Random, QString(45, ' ') + "3問 リトライ正解",
                  Stars});
    // A perfect practice or review is not called a retry.
    QTest::newRow("practice perfect")
        << GameResult{QStringLiteral("太郎"), When, QStringLiteral("  苦手練習"), true, 4, {},
                      QStringLiteral("苦手練習")}
        << lines({"", "太郎\t2024/05/07\t9:05:07", "\t  苦手練習", QString(45, ' ') + "苦手練習 4問 全問正解",
                  Stars});
    QTest::newRow("review perfect")
        << GameResult{QStringLiteral("太郎"), When, QStringLiteral("  福島県　今日の復習"), true, 12, {},
                      QStringLiteral("今日の復習")}
        << lines({"", "太郎\t2024/05/07\t9:05:07", "\t  福島県　今日の復習",
                  QString(45, ' ') + "今日の復習 12問 全問正解", Stars});
    // An empty name leaves the name line starting with its TAB. Fifty-nine misses give 59 pairs of
    // a miss line and an empty line, and "59/59".
    QTest::newRow("empty name, every question missed")
        << GameResult{QString(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0)), Random, false, 59,
                      QStringList(59, QStringLiteral("いわき市\t*"))}
        << [] {
               // Built in a lambda that is called at once, because the 59 repeated lines cannot be
               // written out as a literal list.
               QStringList expected = {"", "\t2024/12/31\t23:59:00", "\t" + Random + "  $$$$$", "",
                                       "解 答\t  誤 答", Stars};
               for (int i = 0; i < 59; ++i)
                   expected << "いわき市\t*" << "";
               expected << QString(48, ' ') + "間違い  59/59" << Stars;
               return lines(expected);
           }();
}

void TestResultsEntry::pastedControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    // nameLine holds only the name part; pastedControls() appends the TAB, date, TAB and time
    // before comparing.
    QTest::addColumn<QString>("nameLine"); // as written, without the date and time
    QTest::addColumn<QString>("missLine");
    QTest::newRow("plain") << "太郎"
                           << "福鳥市"
                           << "太郎"
                           << "福島市\t福鳥市";
    QTest::newRow("name ending in a TAB") << "太郎\t"
                                          << "x"
                                          << "太郎␉"
                                          << "福島市\tx";
    QTest::newRow("name ending in a line feed") << "太郎\n"
                                                << "x"
                                                << "太郎␊"
                                                << "福島市\tx";
    QTest::newRow("name holding CR LF") << "太\r\n郎"
                                        << "x"
                                        << "太␍␊郎"
                                        << "福島市\tx";
    QTest::newRow("answer holding a TAB and a time") << "太郎"
                                                     << "x\t2024/05/07\t9:05:07"
                                                     << "太郎"
                                                     << "福島市\tx␉2024/05/07␉9:05:07";
    QTest::newRow("answer of line breaks only") << "太郎"
                                                << "\n\n"
                                                << "太郎"
                                                << "福島市\t␊␊";
    // The view is given an explicit length of 5 because the literal holds a NUL, which would end a
    // string read up to its first NUL.
    QTest::newRow("NUL, ESC and DEL") << QStringView(u"a\0b\x1b\x7f", 5).toString() << ""
                                      << "a␀b␛␡"
                                      << "福島市\t";
    // U+0085, U+2028 and U+2029 come out as U+FFFD, not as a picture of the character like the
    // other rows.
    QTest::newRow("C1 control, line and paragraph separators") << "a\u0085b"
                                                               << "c\u2028d\u2029"
                                                               << "a�b"
                                                               << "福島市\tc�d�";
}

// Whatever was typed, the entry keeps its lines and fields: each control
// character is written as a visible stand-in, and the answer's own TAB stays.
void TestResultsEntry::pastedControls()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, nameLine);
    QFETCH(QString, missLine);
    // The braces fill GameResult in order: name, time, mode, retry flag, question count and the
    // miss list.
    const QStringList pieces =
        ResultsEntry::pieces({name, When, Random, false, 59, {QStringLiteral("福島市\t") + typed}});
    // Piece 0 is the name line and piece 4 is the one miss; that miss carries the '\n' that gives
    // the empty line after it.
    QCOMPARE(pieces.at(0), nameLine + QStringLiteral("\t2024/05/07\t9:05:07"));
    QCOMPARE(pieces.at(4), missLine + QLatin1Char('\n'));
    // The entry's own line breaks only: six between its seven pieces, the empty
    // line before the heading and the one after the miss.
    QCOMPARE(pieces.size(), 7);
    QCOMPARE(pieces.join(QLatin1Char('\n')).count(QLatin1Char('\n')), 8);
}

void TestResultsEntry::entries()
{
    QFETCH(GameResult, result);
    QFETCH(QString, text);
    QCOMPARE(compose(result), text);
}

// With one miss the pieces are the name, the mode, the heading with its empty line before it,
// stars, the miss, the count and stars again. With no misses the count line is piece 2.
void TestResultsEntry::fixedRuns()
{
    // Counted apart from the table above, so that a miscount in both cannot agree.
    const QStringList misses = ResultsEntry::pieces({"a", When, Random, false, 59, {"x\ty"}});
    QCOMPARE(misses.at(3).size(), 45);
    QCOMPARE(misses.at(3).count(QLatin1Char('*')), 45);
    QCOMPARE(misses.last(), misses.at(3));
    // The second-to-last piece is the miss count.
    const QString count = misses.at(misses.size() - 2);
    QCOMPARE(count.indexOf(QStringLiteral("間違い")), 48);
    QCOMPARE(count.left(48).trimmed(), QString());
    // Skipping 48 spaces and the three characters of 間違い gives index 51, which leaves "  1/59".
    QCOMPARE(count.mid(51), QStringLiteral("  1/59"));

    const QString perfect = ResultsEntry::pieces({"a", When, Random, false, 59, {}}).at(2);
    // A perfect normal game puts the question count at column 49; a perfect retry puts it at
    // column 45.
    QCOMPARE(perfect.indexOf(QStringLiteral("59")), 49);
    const QString retry = ResultsEntry::pieces({"a", When, Random, true, 12, {}}).at(2);
    QCOMPARE(retry.indexOf(QStringLiteral("12")), 45);
}

void TestResultsEntry::timeText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("morning") << QTime(9, 5, 7) << "9:05:07";
    QTest::newRow("afternoon") << QTime(14, 30, 0) << "14:30:00";
    QTest::newRow("midnight") << QTime(0, 0, 0) << "0:00:00";
    // Milliseconds are dropped, not rounded, so 23:59:59.999 stays on the same second.
    QTest::newRow("last second") << QTime(23, 59, 59, 999) << "23:59:59";
}

void TestResultsEntry::timeText()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(ResultsEntry::timeText(time), text);
}

// Both locales are expected to give the same zero-padded yyyy/MM/dd text.
void TestResultsEntry::dateText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("C") << QLocale::c() << QDate(2024, 5, 7) << "2024/05/07";
    QTest::newRow("C, December") << QLocale::c() << QDate(2024, 12, 31) << "2024/12/31";
    QTest::newRow("Japanese") << QLocale("ja_JP") << QDate(2024, 5, 7) << "2024/05/07";
    QTest::newRow("Japanese, December") << QLocale("ja_JP") << QDate(2024, 12, 31) << "2024/12/31";
}

void TestResultsEntry::dateText()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(ResultsEntry::dateText(date, locale), text);
}

// No QApplication is created, so the ResultsEntry calls tested here must run without one.
QTEST_APPLESS_MAIN(TestResultsEntry)
#include "tst_resultsentry.moc"
