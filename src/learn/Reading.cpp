#include "learn/Reading.h"

namespace {

struct Suffix
{
    char16_t kanji;
    const char16_t *kana;
};

// Only the suffixes whose reading is fixed; 郡 or 都 never end a town's name.
const Suffix Suffixes[] = {
    {u'市', u"し"}, {u'区', u"く"}, {u'町', u"まち"}, {u'町', u"ちょう"}, {u'村', u"むら"}, {u'村', u"そん"},
};

} // namespace

namespace Learn {

QString foldedReading(const QString &kana)
{
    // Half-width katakana and full-width spaces from an input method too.
    QString s = kana.normalized(QString::NormalizationForm_KC).trimmed();
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if ((u >= 0x30A1 && u <= 0x30F6) || u == 0x30FD || u == 0x30FE)
            c = QChar(u - 0x60);
        if (c == u'づ')
            c = u'ず';
        else if (c == u'ぢ')
            c = u'じ';
    }
    return s;
}

bool rightReading(const QString &answer, const QString &name, const QString &reading)
{
    const QString a = foldedReading(answer);
    const QString r = foldedReading(reading);
    if (a.isEmpty() || r.isEmpty())
        return false;
    if (a == r)
        return true;
    for (const Suffix &suffix : Suffixes) {
        const QString kana = QString::fromUtf16(suffix.kana);
        if (name.endsWith(QChar(suffix.kanji)) && r.endsWith(kana) && a == r.chopped(kana.size()))
            return true;
    }
    return false;
}

} // namespace Learn
