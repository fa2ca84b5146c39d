/*
 * Turns romaji typed key by key into hiragana. Table lists each accepted spelling with its kana,
 * and tables() builds from it, once, a lookup by spelling and a set of the letters that begin a
 * longer spelling. toKana first folds full-width and upper-case latin to plain lower case. It then
 * walks the text, taking the longest spelling in the table at each place. Where none matches it
 * handles "n" and doubled consonants, keeps an unfinished tail as typed, or passes the character
 * through unchanged.
 */
#include "learn/Romaji.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// One row of Table: a latin spelling and the kana it becomes; several spellings may give the same
// kana, as "si" and "shi" do.
struct Entry
{
    const char *latin;
    const char16_t *kana;
};

// Both Hepburn and kunrei spellings, and the x/l forms for small kana, as
// learners bring them from whichever input method they used before.
const Entry Table[] = {
    {"a", u"あ"},     {"i", u"い"},     {"u", u"う"},     {"e", u"え"},     {"o", u"お"},
    {"ka", u"か"},    {"ki", u"き"},    {"ku", u"く"},    {"ke", u"け"},    {"ko", u"こ"},
    {"ca", u"か"},    {"cu", u"く"},    {"co", u"こ"},    {"ci", u"し"},    {"ce", u"せ"},
    {"ga", u"が"},    {"gi", u"ぎ"},    {"gu", u"ぐ"},    {"ge", u"げ"},    {"go", u"ご"},
    {"sa", u"さ"},    {"si", u"し"},    {"shi", u"し"},   {"su", u"す"},    {"se", u"せ"},
    {"so", u"そ"},    {"za", u"ざ"},    {"zi", u"じ"},    {"ji", u"じ"},    {"zu", u"ず"},
    {"ze", u"ぜ"},    {"zo", u"ぞ"},    {"ta", u"た"},    {"ti", u"ち"},    {"chi", u"ち"},
    {"tu", u"つ"},    {"tsu", u"つ"},   {"te", u"て"},    {"to", u"と"},    {"da", u"だ"},
    {"di", u"ぢ"},    {"du", u"づ"},    {"de", u"で"},    {"do", u"ど"},    {"na", u"な"},
    {"ni", u"に"},    {"nu", u"ぬ"},    {"ne", u"ね"},    {"no", u"の"},    {"ha", u"は"},
    {"hi", u"ひ"},    {"hu", u"ふ"},    {"fu", u"ふ"},    {"he", u"へ"},    {"ho", u"ほ"},
    {"ba", u"ば"},    {"bi", u"び"},    {"bu", u"ぶ"},    {"be", u"べ"},    {"bo", u"ぼ"},
    {"pa", u"ぱ"},    {"pi", u"ぴ"},    {"pu", u"ぷ"},    {"pe", u"ぺ"},    {"po", u"ぽ"},
    {"ma", u"ま"},    {"mi", u"み"},    {"mu", u"む"},    {"me", u"め"},    {"mo", u"も"},
    {"ya", u"や"},    {"yu", u"ゆ"},    {"yo", u"よ"},    {"ye", u"いぇ"},  {"ra", u"ら"},
    {"ri", u"り"},    {"ru", u"る"},    {"re", u"れ"},    {"ro", u"ろ"},    {"wa", u"わ"},
    {"wi", u"うぃ"},  {"we", u"うぇ"},  {"wo", u"を"},    {"nn", u"ん"},    {"n'", u"ん"},
    {"xn", u"ん"},    {"kya", u"きゃ"}, {"kyu", u"きゅ"}, {"kyo", u"きょ"}, {"gya", u"ぎゃ"},
    {"gyu", u"ぎゅ"}, {"gyo", u"ぎょ"}, {"sya", u"しゃ"}, {"syu", u"しゅ"}, {"syo", u"しょ"},
    {"sye", u"しぇ"}, {"sha", u"しゃ"}, {"shu", u"しゅ"}, {"sho", u"しょ"}, {"she", u"しぇ"},
    {"zya", u"じゃ"}, {"zyu", u"じゅ"}, {"zyo", u"じょ"}, {"zye", u"じぇ"}, {"ja", u"じゃ"},
    {"ju", u"じゅ"},  {"jo", u"じょ"},  {"je", u"じぇ"},  {"jya", u"じゃ"}, {"jyu", u"じゅ"},
    {"jyo", u"じょ"}, {"jye", u"じぇ"}, {"tya", u"ちゃ"}, {"tyu", u"ちゅ"}, {"tyo", u"ちょ"},
    {"tye", u"ちぇ"}, {"cha", u"ちゃ"}, {"chu", u"ちゅ"}, {"cho", u"ちょ"}, {"che", u"ちぇ"},
    {"cya", u"ちゃ"}, {"cyu", u"ちゅ"}, {"cyo", u"ちょ"}, {"cye", u"ちぇ"}, {"dya", u"ぢゃ"},
    {"dyu", u"ぢゅ"}, {"dyo", u"ぢょ"}, {"nya", u"にゃ"}, {"nyu", u"にゅ"}, {"nyo", u"にょ"},
    {"hya", u"ひゃ"}, {"hyu", u"ひゅ"}, {"hyo", u"ひょ"}, {"bya", u"びゃ"}, {"byu", u"びゅ"},
    {"byo", u"びょ"}, {"pya", u"ぴゃ"}, {"pyu", u"ぴゅ"}, {"pyo", u"ぴょ"}, {"mya", u"みゃ"},
    {"myu", u"みゅ"}, {"myo", u"みょ"}, {"rya", u"りゃ"}, {"ryu", u"りゅ"}, {"ryo", u"りょ"},
    {"fa", u"ふぁ"},  {"fi", u"ふぃ"},  {"fe", u"ふぇ"},  {"fo", u"ふぉ"},  {"fya", u"ふゃ"},
    {"fyu", u"ふゅ"}, {"fyo", u"ふょ"}, {"va", u"ゔぁ"},  {"vi", u"ゔぃ"},  {"vu", u"ゔ"},
    {"ve", u"ゔぇ"},  {"vo", u"ゔぉ"},  {"thi", u"てぃ"}, {"dhi", u"でぃ"}, {"thu", u"てゅ"},
    {"dhu", u"でゅ"}, {"tsa", u"つぁ"}, {"tsi", u"つぃ"}, {"tse", u"つぇ"}, {"tso", u"つぉ"},
    {"xa", u"ぁ"},    {"xi", u"ぃ"},    {"xu", u"ぅ"},    {"xe", u"ぇ"},    {"xo", u"ぉ"},
    {"la", u"ぁ"},    {"li", u"ぃ"},    {"lu", u"ぅ"},    {"le", u"ぇ"},    {"lo", u"ぉ"},
    {"xya", u"ゃ"},   {"xyu", u"ゅ"},   {"xyo", u"ょ"},   {"lya", u"ゃ"},   {"lyu", u"ゅ"},
    {"lyo", u"ょ"},   {"xtu", u"っ"},   {"ltu", u"っ"},   {"xtsu", u"っ"},  {"ltsu", u"っ"},
    {"xwa", u"ゎ"},   {"lwa", u"ゎ"},   {"xka", u"ゕ"},   {"lka", u"ゕ"},   {"xke", u"ゖ"},
    {"lke", u"ゖ"},   {"-", u"ー"},
};
// The most letters any spelling in Table has ("xtsu", "ltsu"); toKana never tries a longer slice
// than this.
constexpr int Longest = 4;

struct Tables
{
    QHash<QString, QString> kana;
    QSet<QString> prefixes; // unfinished spellings, kept as typed until the next key
};

const Tables &tables()
{
    // Built on the first call only, as a function-local static; every proper prefix of every
    // spelling goes into prefixes, so "shi" adds "s" and "sh", and "kyo" adds "k" and "ky".
    static const Tables t = [] {
        Tables t;
        for (const Entry &e : Table) {
            const QString latin = QString::fromLatin1(e.latin);
            t.kana.insert(latin, QString::fromUtf16(e.kana));
            for (int n = 1; n < latin.size(); ++n)
                t.prefixes.insert(latin.left(n));
        }
        return t;
    }();
    return t;
}

bool isVowel(QChar c)
{
    return QStringLiteral("aiueo").contains(c);
}

// Any ASCII lower-case letter other than the five vowels, so "y", "w" and "n" count as consonants
// here.
bool isConsonant(QChar c)
{
    return c >= u'a' && c <= u'z' && !isVowel(c);
}

} // namespace

namespace Learn {

QString toKana(const QString &typed, bool finished)
{
    const Tables &t = tables();
    // Full-width latin from a switched-off input method counts as latin.
    const QString source = typed.normalized(QString::NormalizationForm_KC);
    QString s;
    s.reserve(source.size());
    for (QChar c : source)
        s += c.unicode() < 128 ? c.toLower() : c;

    // i indexes s, which has one character for each of source's, so source[i] below is the same
    // character before lower-casing.
    QString out;
    int i = 0;
    while (i < s.size()) {
        bool matched = false;
        // Tries the slice at i from min(Longest, letters left) letters down to one and takes the
        // first that is a spelling; "kyo" matches きょ at three letters and moves i past all three.
        for (int n = std::min<qsizetype>(Longest, s.size() - i); n > 0 && !matched; --n) {
            const auto it = t.kana.constFind(s.mid(i, n));
            if (it != t.kana.constEnd()) {
                out += *it;
                i += n;
                matched = true;
            }
        }
        if (matched)
            continue;
        // The whole unconverted remainder, from i to the end; it is kept as typed below only if
        // all of it is the start of some spelling.
        const QString rest = s.mid(i);
        const QChar c = s[i];
        // A null QChar at the end of the text, which isVowel and isConsonant both reject.
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        if (c == u'n') {
            // ん before any other consonant; before a vowel or y it is a syllable
            // still to come, and at the end it may yet become one.
            if (next.isNull()) {
                // "kan" while typing gives "かn", so the next key can still make な or にゃ; with
                // finished it gives "かん".
                out += finished ? QStringLiteral("ん") : QStringLiteral("n");
                ++i;
                continue;
            }
            // "nk" becomes ん and the "k" is read on the next pass; "na" is caught by the table
            // above, and "ny" falls through to the prefix check.
            if (!isVowel(next) && next != u'y') {
                out += u'ん';
                ++i;
                continue;
            }
        } else if (isConsonant(c) && (next == c || (c == u't' && next == u'c'))) {
            out += u'っ'; // "kka", and "tcha" for っちゃ
            ++i;
            continue;
        }
        // Only a tail that is entirely an unfinished spelling is kept: "ky" at the end stays "ky",
        // while "kq" passes its "k" through below because "kq" begins no spelling.
        if (!finished && t.prefixes.contains(rest)) {
            out += rest;
            break;
        }
        // What begins no spelling here, such as a digit, a symbol or kana already typed, is copied
        // as it came in, with its original case.
        out += source[i];
        ++i;
    }
    return out;
}

} // namespace Learn
