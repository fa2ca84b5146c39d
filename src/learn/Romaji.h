#pragma once

#include <QString>

namespace Learn {

// Romaji typed without an input method, turned into hiragana the way input
// methods do while typing: a finished syllable becomes kana at once, an
// unfinished tail ("k", "ky", "ts", a lone "n") stays as the latin letters
// typed. With `finished` the answer is complete, so a trailing "n" is ん.
// Hepburn and kunrei spellings both work; "nn" and "n'" give ん, a doubled
// consonant っ, "-" ー. Upper case counts as lower case. What cannot become
// kana (digits, symbols, kana already typed) passes through, so converting
// the text again after each keystroke gives the same as converting it once.
QString toKana(const QString &typed, bool finished);

} // namespace Learn
