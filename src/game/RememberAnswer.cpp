#include "game/RememberAnswer.h"

#include "learn/TownMemoryStore.h"

QDateTime learningNow()
{
    bool ok = false;
    const int days = qEnvironmentVariableIntValue("ZUNKERA_TEST_CLOCK_DAYS", &ok);
    const QDateTime now = QDateTime::currentDateTime();
    return ok ? now.addDays(days) : now;
}

void rememberAnswer(const QString &player, const QString &setId, const QString &town, bool right,
                    const QString &mode)
{
    Learn::TownMemoryStore store;
    if (store.isOpen())
        store.answer(player, setId, town, right, learningNow(), mode);
}
