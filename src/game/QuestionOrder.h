#pragma once

#include "app/MainState.h"

// The asking order of a normal game: record offsets from the first record,
// one per answered question.
namespace QuestionOrder {
using Order = Slots<Int16, MainState::Questions>;

// For a set of n = order.size() questions:
// offsets 1 to n: the table in its stored order.
void sequential(Order &order);
// Slots 1 to n - 1 a uniform shuffle of 1 to n - 1, slot n = 0.
void random(Order &order, quint32 seed);
} // namespace QuestionOrder
