#include "game/RememberAnswer.h"

#include "learn/TownMemoryStore.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

namespace {

std::unique_ptr<Learn::TownMemoryStore> &openStore()
{
    static std::unique_ptr<Learn::TownMemoryStore> store;
    return store;
}

void closeStore()
{
    openStore().reset();
}

} // namespace

QDateTime learningNow()
{
    bool ok = false;
    const int days = qEnvironmentVariableIntValue("ZUNKERA_TEST_CLOCK_DAYS", &ok);
    const QDateTime now = QDateTime::currentDateTime();
    return ok ? now.addDays(days) : now;
}

Learn::TownMemoryStore *townMemory()
{
    std::unique_ptr<Learn::TownMemoryStore> &store = openStore();
    const QString path = Learn::TownMemoryStore::defaultPath();
    // A file that could not be opened is tried again at the next answer: it
    // may have been out of reach for a moment only. One removed is made
    // anew, not written on unseen.
    if (!store || store->path() != path || !store->isOpen() || !QFileInfo::exists(path)) {
        if (!store)
            qAddPostRoutine(closeStore); // the connection must go before the application
        store.reset();
        store = std::make_unique<Learn::TownMemoryStore>(path);
    }
    return store->isOpen() ? store.get() : nullptr;
}

void rememberAnswer(const QString &player, const QString &setId, const QString &town, bool right,
                    const QString &mode)
{
    if (Learn::TownMemoryStore *store = townMemory())
        store->answer(player, setId, town, right, learningNow(), mode);
}
