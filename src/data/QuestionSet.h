#pragma once

#include "atlas/Atlas.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The municipalities a game asks: the specified prefecture from its database
// and map picture, or any other set laid out from the boundary data.
struct QuestionSet
{
    // The specified prefecture's set: also the default.
    static inline const QString SpecifiedId = QStringLiteral("07");
    static inline const QString AtlasFile = QStringLiteral("/japan.atlas");

    QString id = SpecifiedId;
    std::shared_ptr<const Atlas::Layout> layout; // none for the specified set

    bool isSpecified() const { return !layout; }
    // The menu's name of the set: "東京都", "北海道（道東）".
    QString title() const;
    // What the mode titles and the practice caption begin with: nothing for
    // the specified set, else the title and an ideographic space.
    QString captionPrefix() const;

    // The reading of one of the set's names in hiragana; empty where the data
    // has none. The specified set's readings are read when first asked for.
    QString reading(const QString &appFolder, const QString &name) const;

private:
    mutable QHash<QString, QString> m_readings;
};

// The set with that id, laid out from the program folder's boundary data; the
// specified set reads nothing. On failure says in error which prefecture
// cannot be shown.
std::optional<QuestionSet> loadQuestionSet(const QString &appFolder, const QString &id, QString *error);
