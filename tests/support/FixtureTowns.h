#pragma once

#include <QStringList>

// The default prefecture's table as the record's fixture logs use it:
// 1 福島市, 3 伊達市, 9 郡山市, the rest 町<n>.
inline QStringList fixtureTownNames()
{
    QStringList names;
    for (int i = 1; i <= 59; ++i)
        names << QStringLiteral("町%1").arg(i);
    names[0] = QStringLiteral("福島市");
    names[2] = QStringLiteral("伊達市");
    names[8] = QStringLiteral("郡山市");
    return names;
}
