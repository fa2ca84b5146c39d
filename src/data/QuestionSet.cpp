/*
 * Answers the title, caption prefix and readings of a question set, and builds a set from an id. A
 * set with a layout takes its title and towns from that layout. The specified set has no layout,
 * so it looks itself up in the set table and reads its towns from the atlas file only when a
 * reading is first asked for. The loaded layout is held through a shared pointer to const, so
 * copies of a set share it.
 */
#include "data/QuestionSet.h"

QString QuestionSet::title() const
{
    if (layout)
        return layout->set.title;
    const Atlas::SetInfo *info = Atlas::findSet(id);
    return info ? info->title : QString();
}

QString QuestionSet::captionPrefix() const
{
    return isSpecified() ? QString() : title() + QChar(0x3000);
}

QString QuestionSet::reading(const QString &appFolder, const QString &name) const
{
    // If the atlas gives no towns, the cache stays empty and the next call tries again.
    if (m_readings.isEmpty()) {
        QVector<Atlas::Town> towns;
        if (layout) {
            towns = layout->towns;
        } else if (const Atlas::SetInfo *info = Atlas::findSet(id)) {
            // Without the boundary data the answer is shown without its reading.
            towns = Atlas::towns(appFolder + AtlasFile, info->prefecture, nullptr).value_or(towns);
        }
        for (const Atlas::Town &town : towns)
            m_readings.insert(town.name, town.reading);
    }
    return m_readings.value(name);
}

std::optional<QuestionSet> loadQuestionSet(const QString &appFolder, const QString &id, QString *error)
{
    const Atlas::SetInfo *info = Atlas::findSet(id);
    if (!info) {
        if (error)
            *error = QStringLiteral("問題 '%1' はありません。").arg(id);
        return std::nullopt;
    }
    QuestionSet set;
    set.id = id;
    if (id == QuestionSet::SpecifiedId)
        return set;
    QString why;
    std::optional<Atlas::Layout> layout = Atlas::layout(appFolder + QuestionSet::AtlasFile, id, &why);
    if (!layout) {
        if (error)
            *error = QStringLiteral("%1の地図を表示できません。\r%2").arg(info->title, why);
        return std::nullopt;
    }
    set.layout = std::make_shared<const Atlas::Layout>(std::move(*layout));
    return set;
}
