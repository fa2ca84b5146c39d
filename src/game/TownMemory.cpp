#include "game/TownMemory.h"

#include "app/AppError.h"
#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/RememberAnswer.h"
#include "learn/MemoryFromLog.h"
#include "learn/TownMemoryStore.h"
#include "results/PendingEntries.h"
#include "ui/FrmMain.h"
#include "ui/RichTextBox.h"

#include <QHash>
#include <QProgressDialog>

#include <optional>

namespace {

const QString LogFile = QStringLiteral("/Wmiss.rtf");

QStringList layoutTownNames(const Atlas::Layout &layout)
{
    QStringList names;
    for (const Atlas::Town &town : layout.towns)
        names << town.name;
    return names;
}

// The towns of every set the log names; a set that cannot be laid out is
// taken as unknown, so only its misses are kept.
Learn::TownsOfSet townsOfSets(AppState &app)
{
    auto known = std::make_shared<QHash<QString, QStringList>>();
    return [&app, known](const QString &id) {
        const auto found = known->constFind(id);
        if (found != known->cend())
            return *found;
        QStringList names;
        if (id == app.Set.id) {
            names = setTownNames(app);
        } else if (id == QuestionSet::SpecifiedId) {
            trapSilently([&] { names = specifiedTownNames(app); });
        } else if (const std::optional<QuestionSet> set = loadQuestionSet(app.AppFolder, id, nullptr)) {
            names = layoutTownNames(*set->layout);
        }
        known->insert(id, names);
        return names;
    };
}

} // namespace

QStringList specifiedTownNames(AppState &app)
{
    if (!app.dbConnection)
        throw Errors::objectNotSet();
    RecordSet table;
    table.openTable(*app.dbConnection, TownData::Table);
    validateTownTable(table);
    QStringList names(TownData::Towns);
    for (table.moveFirst(); !table.eof(); table.moveNext())
        names[table.field(0).toInt() - 1] = table.field(TownData::NameField).toString();
    return names;
}

QStringList setTownNames(AppState &app)
{
    return app.Set.layout ? layoutTownNames(*app.Set.layout) : specifiedTownNames(app);
}

QList<Record::PlayedGame> loggedGames(Program &program)
{
    RichTextBox log;
    const QString path = program.app.path(LogFile);
    log.LoadFile(path);
    const QStringList kept = PendingEntries(path, program.app.UserName).notYetIn(log.text());
    return Record::parseLog(log.text(), kept);
}

Learn::TownMemoryStore *builtTownMemory(FrmMain &me, bool showProgress)
{
    Learn::TownMemoryStore *store = townMemory();
    if (!store || !store->needsBuilding())
        return store;
    // Reading, working out and writing take about as long each; a bar of
    // three steps shows only where they take longer than a moment.
    std::optional<QProgressDialog> progress;
    if (showProgress) {
        progress.emplace(QStringLiteral("これまでの成績から覚え具合を作っています…"), QString(), 0, 3, &me);
        progress->setWindowTitle(AppTitle);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(300);
        progress->setValue(0);
    }
    const auto step = [&](int done) {
        if (progress)
            progress->setValue(done);
    };
    trapSilently([&] {
        const QList<Record::PlayedGame> games = loggedGames(me.program);
        step(1);
        const QList<Learn::TownAnswer> answers = Learn::answersFromLog(games, townsOfSets(me.program.app));
        step(2);
        store->rebuild(answers);
        step(3);
    });
    return store;
}

void rememberJudged(FrmMain &me, const QString &town, bool right)
{
    AppState &app = me.program.app;
    // Built before the first answer is kept, so that the log's games are
    // not counted twice; quietly, as the game is being played.
    builtTownMemory(me, false);
    rememberAnswer(app.UserName, app.Set.id, town, right,
                   Learn::modeOf(Record::kindOfCaption(me.windowTitle(), !me.vars.RetryMode)));
}
