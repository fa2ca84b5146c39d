#include "atlas/AtlasInsets.h"

namespace Atlas {

namespace {

const QRectF WholeArea(8, 8, 636, 523);

QStringList names(const char *list)
{
    return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

SetPlan setPlan(const QString &id)
{
    SetPlan plan{WholeArea, std::nullopt, {}};
    if (id == QLatin1String("13")) {
        // The islands each at a scale that shows them, the far ones apart.
        plan.main = QRectF(8, 8, 636, 296);
        plan.panels = {
            {QRectF(8, 312, 150, 219), names("大島町 利島村 新島村 神津島村"), false, std::nullopt},
            {QRectF(166, 312, 130, 219), names("三宅村 御蔵島村"), false, std::nullopt},
            {QRectF(304, 312, 120, 105), names("八丈町"), false, GeoBox{139.72, 33.04, 139.88, 33.17}},
            {QRectF(304, 425, 120, 106), names("青ヶ島村"), false, GeoBox{139.74, 32.43, 139.79, 32.48}},
            {QRectF(432, 312, 110, 219), names("小笠原村"), false, GeoBox{142.08, 26.55, 142.28, 27.15}},
        };
    } else if (id == QLatin1String("47")) {
        // The main island leans left so that the zoom on the Naha area has sea.
        plan.main = QRectF(292, 8, 352, 523);
        plan.mainBox = GeoBox{127.6, 26.05, 128.5, 27.12};
        plan.panels = {
            {QRectF(8, 8, 276, 170), names("久米島町 渡名喜村 粟国村 渡嘉敷村 座間味村"), false,
             GeoBox{126.7, 26.14, 127.45, 26.62}},
            {QRectF(8, 186, 276, 110), names("宮古島市 多良間村"), false, std::nullopt},
            {QRectF(8, 304, 276, 140), names("石垣市 竹富町 与那国町"), false,
             GeoBox{122.92, 24.03, 124.35, 24.62}},
            {QRectF(8, 452, 110, 79), names("南大東村 北大東村"), false, GeoBox{131.17, 25.8, 131.33, 25.97}},
            {QRectF(470, 320, 174, 211),
             names("那覇市 浦添市 宜野湾市 豊見城市 南風原町 与那原町 西原町 中城村 北中城村 北谷町"), true,
             GeoBox{127.655, 26.165, 127.83, 26.345}},
        };
    } else if (id == QLatin1String("46")) {
        plan.main = QRectF(240, 8, 404, 340);
        plan.panels = {
            {QRectF(8, 8, 224, 150), names("奄美市 瀬戸内町 龍郷町 喜界町 大和村 宇検村"), false,
             std::nullopt},
            {QRectF(8, 166, 224, 200), names("徳之島町 天城町 伊仙町 和泊町 知名町 与論町"), false,
             std::nullopt},
            {QRectF(8, 374, 224, 157), names("十島村"), false, std::nullopt},
            {QRectF(240, 356, 250, 175), names("屋久島町 西之表市 中種子町 南種子町"), false,
             GeoBox{130.35, 30.2, 131.1, 30.86}},
            {QRectF(498, 356, 146, 90), names("三島村"), false, GeoBox{129.88, 30.76, 130.36, 30.87}},
        };
    } else if (id == QLatin1String("20")) {
        // The whole stands right; the two valleys where small towns crowd are
        // magnified on the left.
        plan.main = QRectF(244, 8, 400, 523);
        plan.panels = {
            {QRectF(8, 8, 228, 274), names("池田町 生坂村 松川村 安曇野市 山形村 朝日村 麻績村 筑北村"), true,
             GeoBox{137.78, 36.08, 138.06, 36.49}},
            {QRectF(8, 290, 228, 241),
             names("松川町 高森町 阿南町 阿智村 平谷村 根羽村 下條村 売木村 天龍村 泰阜村 喬木村 豊丘村"),
             true, GeoBox{137.58, 35.2, 137.99, 35.64}},
        };
    } else if (id == QLatin1String("26")) {
        plan.panels = {
            {QRectF(8, 322, 300, 209),
             names("宇治市 城陽市 向日市 長岡京市 八幡市 京田辺市 木津川市 大山崎町 久御山町 井手町 "
                   "宇治田原町 精華町"),
             true, GeoBox{135.66, 34.72, 135.90, 34.97}},
        };
    } else if (id == QLatin1String("27")) {
        // The towns east of Osaka city, magnified beside the whole.
        plan.main = QRectF(8, 8, 392, 523);
        plan.panels = {
            {QRectF(404, 8, 240, 523),
             names("守口市 門真市 摂津市 寝屋川市 大東市 四條畷市 交野市 東大阪市 八尾市 松原市 柏原市 "
                   "藤井寺市 "
                   "羽曳野市"),
             true, GeoBox{135.535, 34.53, 135.705, 34.79}},
        };
    } else if (id == QLatin1String("28")) {
        plan.panels = {
            {QRectF(492, 370, 152, 161), names("尼崎市 西宮市 芦屋市 伊丹市 宝塚市 川西市"), true,
             GeoBox{135.26, 34.70, 135.46, 34.90}},
        };
    } else if (id == QLatin1String("29")) {
        // The Nara basin's small towns side by side, magnified beside the whole.
        plan.main = QRectF(236, 8, 408, 523);
        plan.panels = {
            {QRectF(8, 8, 220, 340),
             names("大和高田市 大和郡山市 橿原市 香芝市 葛城市 平群町 三郷町 斑鳩町 安堵町 川西町 三宅町 "
                   "田原本町 上牧町 王寺町 広陵町 河合町"),
             true, GeoBox{135.655, 34.475, 135.835, 34.665}},
        };
    } else if (id == QLatin1String("42")) {
        plan.main = QRectF(150, 8, 494, 523);
        plan.panels = {{QRectF(8, 8, 130, 200), names("対馬市"), false, std::nullopt}};
    } else if (id == QLatin1String("32")) {
        plan.main = QRectF(8, 130, 636, 401);
        plan.panels = {
            {QRectF(8, 8, 200, 150), names("海士町 西ノ島町 知夫村 隠岐の島町"), false, std::nullopt}};
    }
    return plan;
}

} // namespace Atlas
