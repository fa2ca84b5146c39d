#pragma once

#include <QString>

namespace Learn {

// Whether `answer` is the reading of the town `name`, whose reading is
// `reading`. Katakana counts as hiragana, and the type suffix may be left out
// where the reading ends with it (いわき for いわき市, read いわきし). づ and
// ぢ count as ず and じ: they sound the same today, and a learner typing by
// ear, or in Hepburn where both are "zu"/"ji", cannot know which the reading
// is written with. The answer is taken as kana; turning romaji into kana,
// a trailing "n" included, is the caller's.
bool rightReading(const QString &answer, const QString &name, const QString &reading);

// The form readings are compared in: hiragana, づ/ぢ as ず/じ, no surrounding
// spaces. Also what a search by reading should match on.
QString foldedReading(const QString &kana);

} // namespace Learn
