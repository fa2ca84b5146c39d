#pragma once

#include "app/Int16.h"
#include "app/Slots.h"

#include <QString>

class Marker;
class Sprite;

// The variables of the main window: one instance for the whole run.
struct MainState
{
    // The questions of a normal game of the specified set.
    static constexpr int Questions = 59;

    // The questions of a normal game of the set being played; the slots below have as many.
    int QuestionCount = Questions;
    Slots<Int16, Questions> QuestionOrder; // record offsets from the first record, in asking order
    Int16 QuestionIndex = 0;
    bool SequentialMode = false;
    bool RetryMode = false;
    Int16 RetryIndex = 0;
    Slots<QString, Questions> MissAnswers; // right name, TAB, typed text

    ObjRef<Marker> CurrentMarker;
    Int16 TargetLeft = 0;
    Int16 TargetTop = 0;
    Int16 StartLeft = 0;
    Int16 StartTop = 0;
    float FlightSlope = 0;
    Int16 FlightOffset = 0;
    ObjRef<Sprite> CurrentPlane;
    ObjRef<Sprite> LastPlane;
    ObjRef<Sprite> BurningPlane;
    ObjRef<Sprite> OtherPlane;
};
