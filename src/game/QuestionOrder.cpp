/*
 * Fills a normal game's asking order with record offsets, either in stored order or shuffled from
 * a seed.
 */
#include "game/QuestionOrder.h"

#include <random>

namespace QuestionOrder {

void sequential(Order &order)
{
    for (int k = 1; k <= order.size(); ++k)
        order(k) = toInt16(k);
}

void random(Order &order, quint32 seed)
{
    // Zeroing makes the last slot, which the loop never fills, keep offset 0.
    order.fill(0);
    const int questions = order.size();
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> draw(0, questions - 1);
    // Offset 0 is question 1 already; each other offset is drawn until unused.
    int n = 1;
    // Draws are rejected until unused. With 3 questions, slots 1 and 2 get 1 and 2 in some order,
    // and slot 3 keeps 0.
    while (n < questions) {
        const int r = draw(generator);
        if (r == 0)
            continue;
        bool used = false;
        // Only the slots filled so far are checked.
        for (int k = 1; k < n && !used; ++k)
            used = order(k) == r;
        if (used)
            continue;
        order(n) = toInt16(r);
        ++n;
    }
}

} // namespace QuestionOrder
