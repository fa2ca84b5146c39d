/*
 * Checks that PrintPages turns a page description into a PDF of A4 sheets, reading the sheets back
 * through the PdfReading helpers pageSizes and pageTexts. One test checks that a long table goes
 * on over several sheets, with its header and a page number on each. Another builds a page with
 * recordPage from summary lines, per-town misses and the games played, and checks its single
 * sheet. The last checks what the record page says when there are no misses at all. initTestCase
 * runs before all of them, so font substitutes are installed before any PDF is drawn.
 */
#include "PdfReading.h"
#include "record/MissStatistics.h"
#include "ui/Fonts.h"
#include "ui/PrintPages.h"

#include <QRegularExpression>
#include <QtTest>

using namespace PdfReading;

class TestPrintPages : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void longTableGoesOnOverA4Sheets();
    void recordPageHasSummaryChartAndMissedTowns();
    void recordWithoutMissesSaysSo();
};

void TestPrintPages::initTestCase()
{
    Fonts::installFontSubstitutes();
}

void TestPrintPages::longTableGoesOnOverA4Sheets()
{
    PrintPages::Page page;
    // The title holds a full-width space, yet the check below expects a plain space in the text
    // read back.
    page.title = QStringLiteral("クラス成績　福島県");
    page.day = QDate(2026, 12, 13);
    page.lines << QStringLiteral("全員 300人");
    page.table.header = QStringList{QStringLiteral("プレイヤー"), QStringLiteral("通常ゲーム"),
                                    QStringLiteral("よく間違える市区町村")};
    page.table.numberColumns = {1};
    // The zero padding gives names like 生徒007 and keeps every name from containing another:
    // without it, 生徒1 would also be found inside 生徒10, and the count of one would fail.
    for (int i = 0; i < 300; ++i)
        page.table.rows << QStringList{QStringLiteral("生徒%1").arg(i, 3, 10, QLatin1Char('0')),
                                       QString::number(i),
                                       QStringLiteral("伊達市 3回、郡山市 3回、福島市 1回")};

    const QByteArray pdf = PrintPages::pdf(page);
    QVERIFY(pdf.startsWith("%PDF-"));
    const QList<QSizeF> sizes = pageSizes(pdf);
    // More than one sheet is the proof that 300 rows did not fit on one.
    QVERIFY2(sizes.size() > 1, qPrintable(QString::number(sizes.size())));
    for (const QSizeF &size : sizes)
        QVERIFY2(isA4(size), qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));

    const QStringList texts = pageTexts(pdf);
    QCOMPARE(texts.size(), sizes.size());
    QVERIFY(texts[0].startsWith(QStringLiteral("クラス成績 福島県")));
    QVERIFY(texts[0].contains(QStringLiteral("2026年12月13日")));
    QVERIFY(texts[0].contains(QStringLiteral("全員 300人")));
    // Every player once, in order; the header and the page's number on every sheet.
    const QString all = texts.join(QString());
    // Each search starts where the previous name was found, so a row printed out of order is not
    // found. The count of one catches a row repeated across a sheet break.
    qsizetype at = 0;
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("生徒%1").arg(i, 3, 10, QLatin1Char('0'));
        const qsizetype found = all.indexOf(name, at);
        QVERIFY2(found >= 0, qPrintable(name));
        QCOMPARE(all.count(name), 1);
        at = found;
    }
    for (int sheet = 0; sheet < texts.size(); ++sheet) {
        QVERIFY2(texts[sheet].contains(QStringLiteral("プレイヤー")), qPrintable(QString::number(sheet)));
        // The sheet's number must end its text after a space, for example " 3" on the third sheet.
        QVERIFY(texts[sheet].contains(QRegularExpression(QStringLiteral(" %1$").arg(sheet + 1))));
    }
}

void TestPrintPages::recordPageHasSummaryChartAndMissedTowns()
{
    QList<Record::PlayedGame> games(3);
    games[0].misses = {{QStringLiteral("伊達市"), QStringLiteral("だて")}};
    games[2].misses = {{QStringLiteral("伊達市"), QString()},
                       {QStringLiteral("郡山市"), QStringLiteral("x")}};
    const QList<const Record::PlayedGame *> normal{&games[0], &games[1], &games[2]};
    const QList<Record::TownMisses> shown{
        {3, QStringLiteral("伊達市"), 2, QDate(2024, 5, 7), QStringLiteral("2024/05/07"), QString(),
         QStringLiteral("だてし")},
        {9, QStringLiteral("郡山市"), 1, QDate(2024, 5, 7), QStringLiteral("2024/05/07"), QStringLiteral("x"),
         QString()},
        {1, QStringLiteral("福島市"), 0, QDate(), QString(), QString(), QStringLiteral("ふくしまし")}};
    const PrintPages::Page page = PrintPages::recordPage(
        QStringLiteral("たろう"), QStringLiteral("福島県"), QDate(2024, 5, 8),
        QStringLiteral("通常ゲーム 3回　全問正解 1回\n1ゲームの平均間違い 1.0"), shown, normal);
    // The misses are counted per game, in the order of the normal list. Game 1 has no misses,
    // giving {1, 0, 2}.
    QCOMPARE(page.gameMisses, (QList<int>{1, 0, 2}));

    const QByteArray pdf = PrintPages::pdf(page);
    const QList<QSizeF> sizes = pageSizes(pdf);
    QCOMPARE(sizes.size(), 1);
    QVERIFY(isA4(sizes[0]));
    const QStringList texts = pageTexts(pdf);
    QCOMPARE(texts.size(), 1);
    for (const QString &seen :
         {QStringLiteral("苦手分析　たろう　福島県"), QStringLiteral("通常ゲーム 3回　全問正解 1回"),
          QStringLiteral("1ゲームの平均間違い 1.0"), QStringLiteral("通常ゲーム 3回）"),
          QStringLiteral("伊達市"), QStringLiteral("だてし"), QStringLiteral("（空欄）"),
          QStringLiteral("郡山市")})
        QVERIFY2(texts[0].contains(seen.simplified()),
                 qPrintable(seen + QStringLiteral(" in:\n") + texts[0]));
    // Only the towns missed: a town never missed has no line.
    QVERIFY(!texts[0].contains(QStringLiteral("福島市")));
}

void TestPrintPages::recordWithoutMissesSaysSo()
{
    // Empty summary, no towns and no games.
    const PrintPages::Page page = PrintPages::recordPage(QStringLiteral("たろう"), QStringLiteral("福島県"),
                                                         QDate(2024, 5, 8), QString(), {}, {});
    const QStringList texts = pageTexts(PrintPages::pdf(page));
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts[0].contains(QStringLiteral("間違えた市区町村はありません。")));
    // No games, no chart.
    QVERIFY(!texts[0].contains(QStringLiteral("1ゲームごとの間違い")));
}

QTEST_MAIN(TestPrintPages)
#include "tst_printpages.moc"
