/*
 * Builds the class export as one header row followed by one CSV line per row, using the miss
 * table's helpers, and converts the text to UTF-8 only at the end.
 */
#include "record/ClassCsv.h"

#include "record/MissCsv.h"
#include "record/MissStatistics.h"

namespace Record {

QByteArray classCsv(const QList<ClassRow> &rows, const QString &set, const QString &prefecture)
{
    // The average column's header puts RecentGames into its text, so it names the same window that
    // recentAverage uses.
    QString text =
        csvLine({QStringLiteral("プレイヤー"), QStringLiteral("都道府県"), QStringLiteral("通常ゲーム"),
                 QStringLiteral("全問正解"), QStringLiteral("最後に遊んだ日"),
                 QStringLiteral("平均間違い（直近%1ゲーム）").arg(RecentGames),
                 QStringLiteral("よく間違える市区町村"), QStringLiteral("最後のゲームの間違い"),
                 QStringLiteral("間違いの割合")});
    for (const ClassRow &row : rows) {
        // A player with no normal game of the set gets an empty field rather than 0.
        text += csvLine(
            {row.player, prefecture, QString::number(row.normalGames), QString::number(row.perfectGames),
             row.lastPlayedText, averageText(row.recentAverageMisses), mostMissedText(row, set),
             row.lastSetMisses ? QString::number(*row.lastSetMisses) : QString(), shareText(row)});
    }
    return text.toUtf8();
}

QString classCsvName(const QString &prefecture, const QDate &day)
{
    return QStringLiteral("クラス成績_") + fileNamePart(prefecture) +
           day.toString(QStringLiteral("_yyyy-MM-dd")) + QStringLiteral(".csv");
}

} // namespace Record
