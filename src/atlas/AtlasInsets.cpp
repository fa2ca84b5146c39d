/*
 * Returns, for a set id, a hand-written plan of where the main map sits in the picture and which
 * framed panels go beside or over it. setPlan starts from a default with the main map filling the
 * whole area, no fixed main box and no panels. Each known id then replaces some of these fields,
 * and any other id gets the default unchanged. Two local lambdas build every PanelPlan: inset
 * makes a panel that shows only its listed towns, and zoom makes one that magnifies part of the
 * main map.
 */
#include "atlas/AtlasInsets.h"

namespace Atlas {

namespace {

// The main map's frame for every set whose branch leaves plan.main alone, such as 21, 24 or 15;
// their panels are then drawn over it.
const QRectF WholeArea(8, 8, 636, 523);

// Splits a space-separated town list into names. SkipEmptyParts drops empty pieces, so an empty
// list gives no names and doubled spaces add none.
QStringList names(const char *list)
{
    return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// The names listed must match the set's town names exactly: placePanels in the layout fails with
// an error for any name it cannot find.
SetPlan setPlan(const QString &id)
{
    // The mainBox being nullopt means the main map is fitted to its own towns' land, leaving out
    // far-off specks.
    SetPlan plan{WholeArea, std::nullopt, {}};
    // A scale of 0 puts no cap on the fitted scale. A positive scale caps it in pixels per
    // kilometre, so several insets with the same cap, like the Izu ones at 6.5, are drawn alike
    // wherever their frames allow. A missing box fits the frame to the bounds of the towns' land.
    const auto inset = [](QRectF frame, const char *towns, const char *label,
                          std::optional<GeoBox> box = std::nullopt, double scale = 0) {
        // The aggregate order must follow PanelPlan's fields: frame, towns, zoom, box, label,
        // scale.
        return PanelPlan{frame, names(towns), false, box, QString::fromUtf8(label), scale};
    };
    const auto zoom = [](QRectF frame, const char *towns, const char *label, GeoBox box) {
        // A zoom always has a box, since it magnifies a chosen area. Its scale stays 0, so it is
        // never capped.
        return PanelPlan{frame, names(towns), true, box, QString::fromUtf8(label)};
    };
    if (id == QLatin1String("13")) {
        // Every island on its own, north to south, none smaller than the
        // mainland; the Izu islands at one scale, so that their sizes compare.
        constexpr double Izu = 6.5;
        // The main map keeps only the top band, 240 pixels high. The panels fill two rows below
        // it, starting at y 256 and y 411.
        plan.main = QRectF(8, 8, 636, 240);
        // The town 小笠原村 is listed in two insets. The layout puts its marker in whichever inset's
        // view holds its marker place.
        plan.panels = {
            inset(QRectF(8, 256, 125, 140), "大島町", "伊豆大島", std::nullopt, Izu),
            inset(QRectF(141, 256, 85, 60), "利島村", "利島", std::nullopt, Izu),
            inset(QRectF(234, 256, 90, 147), "新島村", "新島", GeoBox{139.18, 34.30, 139.31, 34.44}, Izu),
            inset(QRectF(332, 256, 97, 100), "神津島村", "神津島", GeoBox{139.11, 34.17, 139.2, 34.25}, Izu),
            inset(QRectF(437, 256, 97, 100), "三宅村", "三宅島", std::nullopt, Izu),
            inset(QRectF(542, 256, 97, 80), "御蔵島村", "御蔵島", std::nullopt, Izu),
            inset(QRectF(8, 411, 126, 120), "八丈町", "八丈島", std::nullopt, Izu),
            inset(QRectF(142, 411, 97, 64), "青ヶ島村", "青ヶ島", std::nullopt, Izu),
            inset(QRectF(247, 411, 169, 120), "小笠原村", "父島（小笠原諸島）",
                  GeoBox{142.17, 27.03, 142.25, 27.15}, 6),
            inset(QRectF(424, 411, 97, 120), "小笠原村", "母島", GeoBox{142.11, 26.6, 142.2, 26.72}, 6),
        };
    } else if (id == QLatin1String("47")) {
        // The main island on the right, the islands west of it on the left,
        // each group at a scale that shows its smallest town.
        plan.main = QRectF(380, 8, 259, 523);
        // A fixed mainBox overrides the towns' bounds. Without it, the outlying islands of the
        // main island's towns would widen the main map.
        plan.mainBox = GeoBox{127.62, 26.05, 128.36, 27.12};
        plan.panels = {
            inset(QRectF(8, 8, 364, 280), "石垣市 竹富町", "八重山諸島",
                  GeoBox{123.66, 24.04, 124.35, 24.62}),
            inset(QRectF(8, 296, 160, 128), "宮古島市", "宮古島"),
            inset(QRectF(176, 296, 70, 128), "多良間村", "多良間島"),
            inset(QRectF(254, 296, 88, 128), "南大東村 北大東村", "大東諸島",
                  GeoBox{131.2, 25.8, 131.34, 25.97}),
            inset(QRectF(8, 432, 80, 99), "与那国町", "与那国島"),
            inset(QRectF(96, 432, 110, 99), "久米島町", "久米島", GeoBox{126.7, 26.29, 126.9, 26.4}),
            inset(QRectF(214, 432, 136, 99), "渡嘉敷村 座間味村", "慶良間諸島",
                  GeoBox{127.22, 26.14, 127.46, 26.26}),
            inset(QRectF(380, 8, 100, 80), "粟国村", "粟国島", std::nullopt, 8),
            inset(QRectF(380, 96, 100, 110), "渡名喜村", "渡名喜島", GeoBox{127.13, 26.345, 127.17, 26.385},
                  8),
            zoom(QRectF(510, 330, 134, 201),
                 "那覇市 浦添市 宜野湾市 豊見城市 南風原町 与那原町 西原町 中城村 北中城村 北谷町",
                 "那覇周辺", GeoBox{127.655, 26.165, 127.83, 26.345}),
        };
    } else if (id == QLatin1String("46")) {
        // The mainland with Yakushima, Tanegashima and the Mishima islands on
        // the right; the islands farther south on the left, each at a scale
        // of its own.
        plan.main = QRectF(320, 8, 324, 523);
        plan.mainBox = GeoBox{129.65, 30.22, 131.21, 32.31};
        plan.panels = {
            inset(QRectF(8, 8, 190, 280), "十島村", "トカラ列島", GeoBox{129.15, 29.1, 129.97, 30.03}),
            inset(QRectF(206, 8, 106, 125), "徳之島町 天城町 伊仙町", "徳之島"),
            inset(QRectF(206, 141, 106, 96), "和泊町 知名町", "沖永良部島"),
            inset(QRectF(206, 245, 106, 60), "与論町", "与論島"),
            inset(QRectF(8, 313, 304, 218), "奄美市 瀬戸内町 龍郷町 喜界町 大和村 宇検村",
                  "奄美大島・喜界島"),
            // Mishima's islands where they lie, between the mainland and Yakushima.
            inset(QRectF(326, 345, 56, 90), "三島村", "黒島", GeoBox{129.9, 30.81, 129.97, 30.86}),
            inset(QRectF(390, 345, 150, 80), "三島村", "硫黄島・竹島", GeoBox{130.25, 30.76, 130.45, 30.83}),
        };
    } else if (id == QLatin1String("20")) {
        // The whole stands right; the valleys where small towns crowd are
        // magnified on the left.
        plan.main = QRectF(244, 8, 400, 523);
        plan.panels = {
            zoom(QRectF(8, 8, 228, 274), "池田町 生坂村 松川村 安曇野市 山形村 朝日村 麻績村 筑北村",
                 "安曇野", GeoBox{137.78, 36.08, 138.06, 36.49}),
            zoom(QRectF(8, 290, 228, 241),
                 "松川町 高森町 阿南町 阿智村 平谷村 根羽村 下條村 売木村 天龍村 泰阜村 喬木村 豊丘村",
                 "伊那谷南部", GeoBox{137.58, 35.2, 137.99, 35.64}),
            zoom(QRectF(506, 346, 138, 185), "小布施町", "小布施", GeoBox{138.24, 36.63, 138.40, 36.76}),
        };
    } else if (id == QLatin1String("21")) {
        // The single zoom lies over the whole-area main map, whose land under the frame the layout
        // cuts away.
        plan.panels = {zoom(QRectF(8, 8, 236, 190), "岐南町 北方町", "岐南・北方",
                            GeoBox{136.62, 35.33, 136.84, 35.47})};
    } else if (id == QLatin1String("24")) {
        plan.panels = {
            zoom(QRectF(476, 110, 168, 160), "川越町 朝日町", "北勢", GeoBox{136.58, 34.98, 136.76, 35.12})};
    } else if (id == QLatin1String("26")) {
        // Adjacent string literals join with no space of their own. The space that ends the first
        // piece keeps 井手町 and 宇治田原町 apart from 精華町 as separate names.
        plan.panels = {
            zoom(QRectF(8, 322, 300, 209),
                 "宇治市 城陽市 向日市 長岡京市 八幡市 京田辺市 木津川市 大山崎町 久御山町 井手町 宇治田原町 "
                 "精華町",
                 "京都南部", GeoBox{135.66, 34.72, 135.90, 34.97}),
        };
    } else if (id == QLatin1String("27")) {
        // The towns east of Osaka city, magnified beside the whole.
        plan.main = QRectF(8, 8, 392, 523);
        plan.panels = {
            zoom(QRectF(404, 8, 240, 523),
                 "守口市 門真市 摂津市 寝屋川市 大東市 四條畷市 交野市 東大阪市 八尾市 松原市 柏原市 "
                 "藤井寺市 羽曳野市",
                 "河内", GeoBox{135.535, 34.53, 135.705, 34.79}),
        };
    } else if (id == QLatin1String("28")) {
        plan.panels = {
            zoom(QRectF(492, 370, 152, 161), "尼崎市 西宮市 芦屋市 伊丹市 宝塚市 川西市", "阪神",
                 GeoBox{135.26, 34.70, 135.46, 34.90}),
            zoom(QRectF(8, 380, 170, 150), "播磨町", "播磨", GeoBox{134.78, 34.66, 134.96, 34.80}),
        };
    } else if (id == QLatin1String("29")) {
        // The Nara basin's small towns side by side, magnified beside the whole.
        plan.main = QRectF(236, 8, 408, 523);
        // Each piece ends with a space, so 上牧町 and 王寺町 are not joined into one name that no town
        // has.
        plan.panels = {
            zoom(QRectF(8, 8, 220, 340),
                 "大和高田市 大和郡山市 橿原市 香芝市 葛城市 平群町 三郷町 斑鳩町 安堵町 川西町 三宅町 "
                 "田原本町 上牧町 "
                 "王寺町 広陵町 河合町",
                 "奈良盆地", GeoBox{135.655, 34.475, 135.835, 34.665}),
        };
    } else if (id == QLatin1String("31")) {
        plan.panels = {zoom(QRectF(160, 360, 170, 170), "日吉津村", "米子・日吉津",
                            GeoBox{133.30, 35.38, 133.45, 35.50})};
    } else if (id == QLatin1String("15")) {
        // With no box, the inset is fitted to all the land its one town covers.
        plan.panels = {inset(QRectF(352, 24, 84, 110), "粟島浦村", "粟島")};
    } else if (id == QLatin1String("42")) {
        plan.main = QRectF(150, 8, 494, 523);
        // The main map moves right by 150 pixels, leaving a left column for the inset.
        plan.panels = {inset(QRectF(8, 8, 136, 300), "対馬市", "対馬")};
    } else if (id == QLatin1String("32")) {
        plan.main = QRectF(8, 130, 636, 401);
        plan.panels = {inset(QRectF(8, 8, 230, 200), "海士町 西ノ島町 知夫村 隠岐の島町", "隠岐")};
    }
    // Ids that no branch matches fall through to the default plan.
    return plan;
}

} // namespace Atlas
