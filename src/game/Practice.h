#pragma once

#include <QList>
#include <QString>

class FrmMain;
struct QuestionSet;

struct PracticeTown
{
    int id; // marker number
    QString name;
};

inline const QString PracticeCaption = QStringLiteral("  苦手練習");
// The caption of a practice game of a set other than the specified one names the set.
QString practiceCaption(const QuestionSet &set);

// A review of the towns due today: "<prefecture>　今日の復習".
QString reviewCaption(const QuestionSet &set);

// What a perfect practice or review entry calls the game ("苦手練習");
// empty for the drill and its retries.
QString perfectGameName(const QString &caption, bool retryMode);

// A practice game: the given municipalities asked in this order as a retry of
// misses is asked, under its own caption. Started from the start panel.
void startPractice(FrmMain &me, const QList<PracticeTown> &towns);
void startPractice(FrmMain &me, const QList<PracticeTown> &towns, const QString &caption);
