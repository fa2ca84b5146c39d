#pragma once

#include "app/Modules.h"
#include "ui/LearnHost.h"

// The learning menu then opens the windows linked into the test, which it can
// reach by their types, instead of the module's.
inline void useLinkedLearnWindows()
{
    Modules::provide(QStringLiteral("learn"), "zunkeraLearnWindow",
                     reinterpret_cast<QFunctionPointer>(&zunkeraLearnWindow));
}
