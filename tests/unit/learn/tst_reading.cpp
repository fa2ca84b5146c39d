/*
 * Table-driven checks of Learn::rightReading, which decides whether a learner's typed answer
 * matches a town's kana reading, given the town's written name. Each row of rightReading_data
 * gives the answer, the name, the full reading and the expected verdict. rightReading fetches one
 * row at a time and compares the function's result with the verdict. The rows cover leaving out
 * the type suffix the name ends with, the two readings 町 and 村 can take, katakana and half-width
 * input, surrounding spaces, and treating づ/ず and ぢ/じ alike, next to inputs that must be refused.
 */
#include "learn/Reading.h"

#include <QtTest>

// A QObject subclass so moc can register the private slots; QtTest runs each slot once for every
// row of the _data slot with the same name.
class TestReading : public QObject
{
    Q_OBJECT

  private slots:
    // The columns are added before any row, in the order each row streams its values: answer,
    // name, reading, right.
    void rightReading_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<bool>("right");

        // The type suffix may be left out, but only the one the name ends with.
        QTest::newRow("市 left out") << "いわき"
                                     << "いわき市"
                                     << "いわきし" << true;
        QTest::newRow("市 given") << "いわきし"
                                  << "いわき市"
                                  << "いわきし" << true;
        QTest::newRow("区 left out") << "かつしか"
                                     << "葛飾区"
                                     << "かつしかく" << true;
        // These two rows show that the suffix which may be dropped follows the given reading, not
        // the kanji: 森町 ends in まち, while 長万部町 ends in ちょう.
        QTest::newRow("町 read まち") << "もり"
                                      << "森町"
                                      << "もりまち" << true;
        QTest::newRow("町 read ちょう") << "おしゃまんべ"
                                        << "長万部町"
                                        << "おしゃまんべちょう" << true;
        QTest::newRow("村 read むら") << "つまごい"
                                      << "嬬恋村"
                                      << "つまごいむら" << true;
        QTest::newRow("村 read そん") << "しんじょう"
                                      << "新庄村"
                                      << "しんじょうそん" << true;
        // 四日市市 has 市 twice, and only the final one is the suffix, so よっかいち still counts as right.
        QTest::newRow("市 after 市") << "よっかいち"
                                     << "四日市市"
                                     << "よっかいちし" << true;
        // Here 町 sits inside the name, so まち is part of what must be typed, and only the trailing
        // し may go.
        QTest::newRow("町 inside a 市") << "とおかまち"
                                        << "十日町市"
                                        << "とおかまちし" << true;
        // Dropping まち as well as し leaves とおか, which must fail because the inner 町 is no suffix.
        QTest::newRow("町 inside a 市 not dropped") << "とおか"
                                                    << "十日町市"
                                                    << "とおかまちし" << false;
        // A suffix reading that this town's reading does not use is wrong, even though 町 can be
        // read ちょう in other names.
        QTest::newRow("the other reading of 町") << "もりちょう"
                                                 << "森町"
                                                 << "もりまち" << false;
        QTest::newRow("the other reading of 村") << "しんじょうむら"
                                                 << "新庄村"
                                                 << "しんじょうそん" << false;
        // A prefix of the reading is not enough: いわ stops before the end of the name part いわき.
        QTest::newRow("too short") << "いわ"
                                   << "いわき市"
                                   << "いわきし" << false;
        // An answer made only of the suffix leaves none of the name, so it fails whichever reading
        // the suffix has.
        QTest::newRow("only the suffix") << "し"
                                         << "いわき市"
                                         << "いわきし" << false;
        QTest::newRow("only the suffix ちょう") << "ちょう"
                                                << "長万部町"
                                                << "おしゃまんべちょう" << false;
        // An empty answer must not be taken as right.
        QTest::newRow("empty") << ""
                               << "いわき市"
                               << "いわきし" << false;
        // An answer of one ideographic space and one ASCII space counts as empty.
        QTest::newRow("spaces only") << "　 "
                                     << "いわき市"
                                     << "いわきし" << false;
        // This answer shares its first two kana with the reading and differs after them, so a
        // loose prefix match would wrongly accept it.
        QTest::newRow("another town") << "いわて"
                                      << "いわき市"
                                      << "いわきし" << false;

        // Katakana, as an input method may leave it.
        QTest::newRow("katakana") << "イワキ"
                                  << "いわき市"
                                  << "いわきし" << true;
        QTest::newRow("katakana with suffix") << "イワキシ"
                                              << "いわき市"
                                              << "いわきし" << true;
        // Half-width katakana ｲﾜｷ must be taken as いわき too.
        QTest::newRow("half-width katakana") << "ｲﾜｷ"
                                             << "いわき市"
                                             << "いわきし" << true;
        // Small ッ must become small っ, not a full-size つ, to match さっぽろ.
        QTest::newRow("katakana small tsu") << "サッポロ"
                                            << "札幌市"
                                            << "さっぽろし" << true;
        // An ideographic space in front and an ASCII space behind are both ignored.
        QTest::newRow("surrounding spaces") << "　いわき "
                                            << "いわき市"
                                            << "いわきし" << true;

        // づ/ず and ぢ/じ sound alike; Hepburn spells both pairs alike.
        QTest::newRow("ず for づ") << "あいずわかまつ"
                                   << "会津若松市"
                                   << "あいづわかまつし" << true;
        QTest::newRow("づ as written") << "あいづわかまつし"
                                       << "会津若松市"
                                       << "あいづわかまつし" << true;
        // Here the reading holds ぢ and the answer holds じ, the second of the two loosened pairs.
        QTest::newRow("じ for ぢ") << "おじや"
                                   << "小千谷市"
                                   << "おぢやし" << true;
        // Katakana folding and the voiced pairs combine: ズ must first become ず, which must then
        // match づ in きさらづし.
        QTest::newRow("ズ in katakana") << "キサラズ"
                                        << "木更津市"
                                        << "きさらづし" << true;
        // Only the voiced pairs are loosened: unvoiced す must not match づ.
        QTest::newRow("す is not ず") << "あいすわかまつ"
                                      << "会津若松市"
                                      << "あいづわかまつし" << false;
    }

    // Runs once per row. QFETCH needs the types and names given to addColumn, and on failure
    // QCOMPARE reports the row's tag.
    void rightReading()
    {
        QFETCH(QString, answer);
        QFETCH(QString, name);
        QFETCH(QString, reading);
        QFETCH(bool, right);
        QCOMPARE(Learn::rightReading(answer, name, reading), right);
    }
};

// Builds a main that runs these slots without creating an application object.
QTEST_APPLESS_MAIN(TestReading)
#include "tst_reading.moc"
