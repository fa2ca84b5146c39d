/*
 * Checks Learn::toKana, which turns latin keystrokes into hiragana, both for text given all at
 * once and for text built up one key at a time. toKana_data gives the typed text, whether typing
 * is finished and the expected kana, and toKana checks a single call. keyByKey reuses the same
 * rows, but feeds the characters one by one: each time it passes the previous output plus the new
 * key back in, with finished false. A final call then uses the row's flag, so every row must give
 * the same kana either way.
 */
#include "learn/Romaji.h"

#include <QtTest>

class TestRomaji : public QObject
{
    Q_OBJECT

  private slots:
    // finished tells toKana whether the tail may still grow; when it is false, a tail that could
    // begin a kana stays latin.
    void toKana_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("kana");

        // Hepburn and kunrei give the same kana.
        QTest::newRow("shi") << "shi" << true << "し";
        QTest::newRow("si") << "si" << true << "し";
        QTest::newRow("chi") << "chi" << true << "ち";
        QTest::newRow("ti") << "ti" << true << "ち";
        QTest::newRow("tsu") << "tsu" << true << "つ";
        QTest::newRow("tu") << "tu" << true << "つ";
        QTest::newRow("fu") << "fu" << true << "ふ";
        QTest::newRow("hu") << "hu" << true << "ふ";
        QTest::newRow("ji") << "ji" << true << "じ";
        QTest::newRow("zi") << "zi" << true << "じ";
        QTest::newRow("sha sya") << "shasya" << true << "しゃしゃ";
        QTest::newRow("cha tya cya") << "chatyacya" << true << "ちゃちゃちゃ";
        QTest::newRow("ja zya jya") << "jazyajya" << true << "じゃじゃじゃ";
        QTest::newRow("ya-yu-yo rows")
            << "kyagyunyohyabyupyomyaryudyo" << true << "きゃぎゅにょひゃびゅぴょみゃりゅぢょ";
        QTest::newRow("she che je") << "shechejezye" << true << "しぇちぇじぇじぇ";
        QTest::newRow("f row") << "fafifefo" << true << "ふぁふぃふぇふぉ";
        QTest::newRow("vu") << "vu" << true << "ゔ";
        QTest::newRow("di du wo") << "diduwo" << true << "ぢづを";
        // Both x and l give small kana. In the middle of this row, xtu, ltu, xtsu and ltsu each
        // give a small っ.
        QTest::newRow("small with x and l") << "xalixtultuxtsultsuxyalyo" << true << "ぁぃっっっっゃょ";

        // ん and っ.
        QTest::newRow("n'a") << "n'a" << true << "んあ";
        // nn gives ん and the a after it stands alone, so nna is んあ; with three n's, the first two
        // make ん and the third starts な.
        QTest::newRow("nna") << "nna" << true << "んあ";
        QTest::newRow("nnna") << "nnna" << true << "んな";
        QTest::newRow("n before a consonant") << "kanto" << true << "かんと";
        QTest::newRow("n before a vowel") << "kana" << true << "かな";
        // Without the apostrophe, n before y reads as the にゃ row, so n' is needed to get ん
        // followed by や.
        QTest::newRow("n' before y") << "shin'ya" << true << "しんや";
        QTest::newRow("n before y") << "shinya" << true << "しにゃ";
        // A doubled consonant becomes っ followed by the kana the second one starts, and t before
        // ch does the same for ちゃ.
        QTest::newRow("kkya") << "kkya" << true << "っきゃ";
        QTest::newRow("tcha") << "tcha" << true << "っちゃ";
        // A hyphen becomes the long-vowel mark ー.
        QTest::newRow("long vowel") << "ra-men" << true << "らーめん";

        // Towns typed several ways.
        QTest::newRow("aizu Hepburn") << "aizuwakamatsushi" << true << "あいずわかまつし";
        QTest::newRow("aidu kunrei") << "aiduwakamatusi" << true << "あいづわかまつし";
        QTest::newRow("sapporo") << "sapporo" << true << "さっぽろ";
        QTest::newRow("oshamanbe") << "oshamanbechou" << true << "おしゃまんべちょう";
        // cch and tch both double ち, so the two spellings give the same kana.
        QTest::newRow("kucchan") << "kucchanchou" << true << "くっちゃんちょう";
        QTest::newRow("kutchan") << "kutchanchou" << true << "くっちゃんちょう";
        QTest::newRow("shinjouson Hepburn") << "shinjouson" << true << "しんじょうそん";
        QTest::newRow("sinzyouson kunrei") << "sinzyouson" << true << "しんじょうそん";
        QTest::newRow("yokkaichi") << "yokkaichi" << true << "よっかいち";
        QTest::newRow("ojiya") << "ojiya" << true << "おじや";
        QTest::newRow("odiya") << "odiya" << true << "おぢや";

        // What a learner's keyboard may send.
        QTest::newRow("upper case") << "IWAKI" << true << "いわき";
        QTest::newRow("full-width latin") << "ａｉｚｕ" << true << "あいず";
        // Characters that start no kana pass through unchanged, and b followed by a digit stays
        // latin.
        QTest::newRow("digits and symbols pass") << "a1b2!" << true << "あ1b2!";
        // Kana already in the text stays as it is, and only the latin after it is converted.
        QTest::newRow("kana passes") << "いわきshi" << true << "いわきし";
        QTest::newRow("empty") << "" << true << "";

        // While typing: the unfinished tail stays latin.
        QTest::newRow("typing aiz") << "aiz" << false << "あいz";
        QTest::newRow("typing ky") << "ky" << false << "ky";
        QTest::newRow("typing ts") << "kats" << false << "かts";
        QTest::newRow("typing sh") << "sh" << false << "sh";
        QTest::newRow("typing xt") << "xt" << false << "xt";
        // kk already commits っ, because the first k can only be a doubling; the second k then
        // waits for more.
        QTest::newRow("typing kk") << "kk" << false << "っk";
        // tc commits っ and keeps c, waiting for an h.
        QTest::newRow("typing tc") << "tc" << false << "っc";
        // A lone n stays latin while typing, because the next key could make な or にゃ. Finishing
        // turns it into ん, and nn commits ん at once.
        QTest::newRow("typing n") << "kan" << false << "かn";
        QTest::newRow("typing ny") << "kany" << false << "かny";
        QTest::newRow("typing nn") << "kann" << false << "かん";
        QTest::newRow("finished n") << "kan" << true << "かん";
        // Finishing converts a trailing n, but a z that starts no kana stays latin.
        QTest::newRow("finished unfinished tail") << "aiz" << true << "あいz";
    }

    void toKana()
    {
        QFETCH(QString, typed);
        QFETCH(bool, finished);
        QFETCH(QString, kana);
        QCOMPARE(Learn::toKana(typed, finished), kana);
    }

    // An answer box converts its text after every key: converting what it
    // already shows plus the new key must end where converting it all at once does.
    void keyByKey_data() { toKana_data(); }

    // Works like an answer box: each key is appended to what is shown and the whole text is
    // converted again.
    void keyByKey()
    {
        QFETCH(QString, typed);
        QFETCH(bool, finished);
        QFETCH(QString, kana);
        QString shown;
        for (QChar c : typed)
            shown = Learn::toKana(shown + c, false);
        // Rows with finished true are still built with false in the loop, so a trailing n or z
        // must survive the key-by-key pass as latin before this last call converts it.
        QCOMPARE(Learn::toKana(shown, finished), kana);
    }
};

QTEST_APPLESS_MAIN(TestRomaji)
#include "tst_romaji.moc"
