#include "learn/Scheduler.h"

#include <algorithm>
#include <array>
#include <cmath>

// The formulas and default parameters are those of FSRS-5 as published by
// the open-spaced-repetition project ("The Algorithm", FSRS-5), with
// same-day answers taking its short-term stability.
namespace {

constexpr std::array<double, 19> W = {0.40255, 1.18385, 3.173,  15.69105, 7.1949, 0.5345, 1.4604,
                                      0.0046,  1.54575, 0.1192, 1.01925,  1.9395, 0.11,   0.29605,
                                      2.2698,  0.2315,  2.9898, 0.51655,  0.6621};
constexpr double Decay = -0.5;
const double Factor = std::pow(0.9, 1 / Decay) - 1; // 19/81: recall is 0.9 after one stability

double clampDifficulty(double d)
{
    return std::clamp(d, 1.0, 10.0);
}

double initialStability(Learn::Grade g)
{
    return std::max(W[int(g) - 1], 0.1);
}

double initialDifficulty(int g)
{
    return clampDifficulty(W[4] - std::exp(W[5] * (g - 1)) + 1);
}

// Harder after a miss, easier after a right answer, always drawn a little
// back towards the difficulty of a town first known at once.
double nextDifficulty(double d, Learn::Grade grade)
{
    const double delta = -W[6] * (int(grade) - 3);
    const double damped = d + delta * (10 - d) / 9;
    return clampDifficulty(W[7] * initialDifficulty(4) + (1 - W[7]) * damped);
}

double recallAfter(double days, double stability)
{
    return std::pow(1 + Factor * days / stability, Decay);
}

double stabilityAfterRecall(double d, double s, double r)
{
    return s * (std::exp(W[8]) * (11 - d) * std::pow(s, -W[9]) * (std::exp(W[10] * (1 - r)) - 1) + 1);
}

double stabilityAfterLapse(double d, double s, double r)
{
    const double lapse =
        W[11] * std::pow(d, -W[12]) * (std::pow(s + 1, W[13]) - 1) * std::exp(W[14] * (1 - r));
    return std::max(std::min(lapse, s / std::exp(W[17] * W[18])), 0.01);
}

double stabilitySameDay(double s, Learn::Grade grade)
{
    return s * std::exp(W[17] * (int(grade) - 3 + W[18]));
}

double daysBetween(const QDateTime &from, const QDateTime &to)
{
    return std::max<qint64>(0, from.msecsTo(to)) / 86400000.0;
}

} // namespace

namespace Learn {

Memory answered(const Memory &memory, Grade grade, const QDateTime &when)
{
    if (memory.isNew())
        return {initialStability(grade), initialDifficulty(int(grade)), when};
    const double days = daysBetween(memory.last, when);
    double stability;
    if (days < 1) {
        stability = stabilitySameDay(memory.stability, grade);
    } else {
        const double r = recallAfter(days, memory.stability);
        stability = grade == Grade::Again ? stabilityAfterLapse(memory.difficulty, memory.stability, r)
                                          : stabilityAfterRecall(memory.difficulty, memory.stability, r);
    }
    // The stability above grows from the difficulty before this answer.
    return {stability, nextDifficulty(memory.difficulty, grade), when};
}

double recall(const Memory &memory, const QDateTime &now)
{
    if (memory.isNew())
        return 0;
    return recallAfter(daysBetween(memory.last, now), memory.stability);
}

QDate due(const Memory &memory)
{
    // At a wanted recall of nine in ten, the interval is the stability itself.
    const qint64 days = std::max<qint64>(1, std::llround(memory.stability));
    return memory.last.date().addDays(days);
}

} // namespace Learn
