/*
 * Builds the fixed list of question sets shown in the menu. There is one entry per prefecture,
 * numbered 1 to 47 in PrefectureNames order, except Hokkaido, which is split into four entries,
 * 01a to 01d. Each entry carries an id, a title, a region from regionOf and the prefecture number.
 * sets() builds the list once and caches it, and findSet hands out pointers into that cache. The
 * other functions answer fixed lookups by number or set id.
 */
#include "atlas/Atlas.h"

namespace Atlas {

namespace {

const char *const PrefectureNames[47] = {
    "北海道", "青森県", "岩手県", "宮城県",   "秋田県", "山形県",   "福島県", "茨城県", "栃木県", "群馬県",
    "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",   "石川県", "福井県", "山梨県", "長野県",
    "岐阜県", "静岡県", "愛知県", "三重県",   "滋賀県", "京都府",   "大阪府", "兵庫県", "奈良県", "和歌山県",
    "鳥取県", "島根県", "岡山県", "広島県",   "山口県", "徳島県",   "香川県", "愛媛県", "高知県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県",   "宮崎県", "鹿児島県", "沖縄県"};

// Each test is an upper bound on the 1-based table position, tried in order: 25 (滋賀県) passes none
// of the bounds up to 23 and stops at 近畿, and anything above 39 is 九州・沖縄.
QString regionOf(int prefecture)
{
    if (prefecture == 1)
        return QStringLiteral("北海道");
    if (prefecture <= 7)
        return QStringLiteral("東北");
    if (prefecture <= 14)
        return QStringLiteral("関東");
    if (prefecture <= 23)
        return QStringLiteral("中部");
    if (prefecture <= 30)
        return QStringLiteral("近畿");
    if (prefecture <= 35)
        return QStringLiteral("中国");
    if (prefecture <= 39)
        return QStringLiteral("四国");
    return QStringLiteral("九州・沖縄");
}

QVector<SetInfo> makeSets()
{
    QVector<SetInfo> list;
    const char *const hokkaido[4][2] = {{"01a", "道央"}, {"01b", "道南"}, {"01c", "道北"}, {"01d", "道東"}};
    for (const auto &part : hokkaido)
        list.append({QString::fromLatin1(part[0]),
                     QStringLiteral("北海道（%1）").arg(QString::fromUtf8(part[1])), regionOf(1), 1});
    // Ids are the number zero-padded to two digits, so 7 gives "07", the id QuestionSet uses for
    // its specified set; the four Hokkaido parts above all keep prefecture 1.
    for (int p = 2; p <= 47; ++p)
        list.append({QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')),
                     QString::fromUtf8(PrefectureNames[p - 1]), regionOf(p), p});
    return list;
}

} // namespace

// Numbers outside 1 to 47 give an empty string instead of indexing the table.
QString prefectureName(int prefecture)
{
    return prefecture >= 1 && prefecture <= 47 ? QString::fromUtf8(PrefectureNames[prefecture - 1])
                                               : QString();
}

const QVector<SetInfo> &sets()
{
    // Codes already run by region, so code order is menu order.
    static const QVector<SetInfo> list = makeSets();
    return list;
}

// The pointer refers into the cached static list, so it stays valid for the whole run; an unknown
// id gives nullptr.
const SetInfo *findSet(const QString &id)
{
    for (const SetInfo &set : sets())
        if (set.id == id)
            return &set;
    return nullptr;
}

QStringList hokkaidoSubprefectures(const QString &setId)
{
    if (setId == QLatin1String("01a"))
        return {QStringLiteral("石狩"), QStringLiteral("後志"), QStringLiteral("空知"),
                QStringLiteral("胆振"), QStringLiteral("日高")};
    if (setId == QLatin1String("01b"))
        return {QStringLiteral("渡島"), QStringLiteral("檜山")};
    if (setId == QLatin1String("01c"))
        return {QStringLiteral("上川"), QStringLiteral("留萌"), QStringLiteral("宗谷")};
    if (setId == QLatin1String("01d"))
        return {QStringLiteral("オホーツク"), QStringLiteral("十勝"), QStringLiteral("釧路"),
                QStringLiteral("根室")};
    return {};
}

const QVector<QColor> &palette()
{
    // Pastels that a strong blue marker reads on, none of them like the sea.
    static const QVector<QColor> colours = {QColor(0xFF, 0xE9, 0xA8), QColor(0xC9, 0xE7, 0xA6),
                                            QColor(0xF7, 0xC6, 0xCE), QColor(0xDC, 0xCD, 0xF2),
                                            QColor(0xFF, 0xD2, 0xA6)};
    return colours;
}

} // namespace Atlas
