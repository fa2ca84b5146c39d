#pragma once

#include "app/MainState.h"

// The asking order of a normal game: record offsets from the first record,
// one per answered question.
namespace QuestionOrder {
using Order = Slots<Int16, MainState::Questions>;

// Offsets 1 to 59: the table in its stored order.
void sequential(Order &order);
// Slots 1 to 58 a uniform shuffle of 1 to 58, slot 59 = 0.
void random(Order &order, quint32 seed);
} // namespace QuestionOrder
