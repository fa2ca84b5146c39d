/*
 * Runs the reading mode: the asked town is selected and blinked on the map, and its reading is
 * typed into txtReading, where romaji typed at the end becomes kana. Enter settles any
 * composition, converts the text once more and judges it; each town takes one answer, a right one
 * filling it green and a wrong one red with the name and reading shown. When the round ends, the
 * blink stops and the box is disabled.
 */
#include "modules/learn/ReadingPage.h"

#include "learn/Reading.h"
#include "learn/Romaji.h"
#include "modules/learn/TownMap.h"
#include "ui/InputComposition.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QColor RightFill(150, 215, 150);
const QColor MissFill(240, 150, 150);
// The mark blinks as long as a question is likely to stay open.
constexpr int BlinkUntilAnswered = 60 * 60 * 1000;
} // namespace

ReadingPage::ReadingPage(LearnHost &host, std::shared_ptr<const Atlas::Layout> layout, QWidget *parent)
    : RoundPage(host, std::move(layout), Learn::Mode::Reading, parent)
{
    auto *prompt =
        new QLabel(QStringLiteral("点めつしている市区町村のよみを、ひらがなかローマ字で入れて Enter"), this);
    questionArea()->addWidget(prompt);
    txtReading = new QLineEdit(this);
    txtReading->setObjectName(QStringLiteral("txtReading"));
    QFont answerFont = txtReading->font();
    answerFont.setPointSizeF(answerFont.pointSizeF() * 1.4);
    txtReading->setFont(answerFont);
    questionArea()->addWidget(txtReading);
    m_composition = new InputComposition(txtReading);
    lblAnswer = new QLabel(this);
    lblAnswer->setObjectName(QStringLiteral("lblAnswer"));
    lblAnswer->setFont(answerFont);
    questionArea()->addWidget(lblAnswer);

    connect(txtReading, &QLineEdit::textEdited, this, &ReadingPage::typed);
    // Enter while an input method composes confirms the conversion; it never reaches here.
    connect(txtReading, &QLineEdit::returnPressed, this, &ReadingPage::submit);
}

void ReadingPage::typed(const QString &text)
{
    // Typed at the end as a rule; an edit in the middle is left as it is until Enter.
    if (txtReading->cursorPosition() != text.size())
        return;
    const QString kana = Learn::toKana(text, false);
    if (kana != text)
        txtReading->setText(kana);
}

void ReadingPage::roundStarted()
{
    lblAnswer->clear();
    txtReading->setEnabled(true);
}

void ReadingPage::ask(int town)
{
    map->setSelectedTown(town);
    map->blinkTown(town, BlinkUntilAnswered);
    txtReading->clear();
    txtReading->setFocus();
}

void ReadingPage::submit()
{
    const int town = currentTown();
    if (town < 0)
        return;
    m_composition->settle();
    const QString answer = Learn::toKana(txtReading->text(), true);
    // The name is passed along with the reading; what counts as right is decided by rightReading.
    const bool right = Learn::rightReading(answer, townName(town), townReading(town));
    judge(right, answer);
    if (right) {
        map->setTownFill(town, RightFill);
        lblAnswer->clear();
    } else {
        map->setTownFill(town, MissFill);
        // The right answer stays shown through the next question, until a right answer or a new
        // round clears it.
        lblAnswer->setText(QStringLiteral("正解：%1（%2）").arg(townName(town), townReading(town)));
    }
    txtReading->clear();
    advance();
    if (currentTown() < 0) {
        map->setSelectedTown(-1);
        map->blinkTown(-1, 0);
        txtReading->setEnabled(false);
    }
}
