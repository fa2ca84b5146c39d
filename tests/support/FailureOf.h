#pragma once

#include "app/AppError.h"

#include <QString>

// The description of the failure a callable raises, or a null string.
template <typename F>
QString failureOf(F &&body)
{
    try {
        body();
    } catch (const AppError &error) {
        return error.description();
    }
    return QString();
}
