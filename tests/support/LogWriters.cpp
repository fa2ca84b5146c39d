/*
 * Helpers that separate test processes run against one shared results log: appendMany adds entries
 * built by entry through appendToLog, and holdLock keeps a LogLock for a while. Each prints its
 * marker and flushes stdout before working, so a parent reading that output knows when work has
 * begun. An AppError is printed to stderr and makes the helper return 1.
 */
#include "LogWriters.h"

#include "app/AppError.h"
#include "results/ResultsLog.h"
#include "results/Seiseki.h"
#include "ui/RichTextBox.h"

#include <QRegularExpression>
#include <QThread>

#include <cstdio>

namespace LogWriters {

QString entry(const QString &tag, int number)
{
    return QStringLiteral("\r\n%1 %2\t2024/05/07\t9:05:07\r\n\t表ソ能予  $$$$$\r\n").arg(tag).arg(number) +
           QString(45, QLatin1Char('*'));
}

QStringList tagsIn(const QString &log)
{
    // Multiline, so ^ also matches after each \r\n: the line entry("A", 3) writes starts "A 3" and
    // a tab, and "A 3" is captured.
    static const QRegularExpression line(QStringLiteral("^(\\w+ \\d+)\t"),
                                         QRegularExpression::MultilineOption);
    QStringList tags;
    for (auto it = line.globalMatch(log); it.hasNext();)
        tags << it.next().captured(1);
    return tags;
}

int appendMany(const QString &path, const QString &tag, int count)
{
    std::fputs("appending\n", stdout);
    std::fflush(stdout);
    for (int i = 0; i < count; ++i) {
        // Fresh boxes for each entry, so every append starts from nothing left over by the one
        // before.
        RichTextBox loaded;
        RichTextBox saving;
        try {
            appendToLog(loaded, saving, entry(tag, i), path);
        } catch (const AppError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    return 0;
}

int holdLock(const QString &path, int ms)
{
    try {
        const LogLock lock(path);
        std::fputs("holding\n", stdout);
        std::fflush(stdout);
        QThread::msleep(ms);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace LogWriters
