#pragma once

#include "modules/learn/RoundPage.h"

class InputComposition;
class QLineEdit;

// よみで答える: the town under the blinking mark is answered with its
// reading, in kana or in romaji typed without an input method, which turns
// into hiragana as it is typed.
class ReadingPage : public RoundPage
{
    Q_OBJECT

  public:
    ReadingPage(LearnHost &host, std::shared_ptr<const Atlas::Layout> layout, QWidget *parent = nullptr);

    QLineEdit *txtReading;
    QLabel *lblAnswer; // after a miss: the name and its reading

  protected:
    void roundStarted() override;
    void ask(int town) override;

  private:
    void typed(const QString &text);
    void submit();

    InputComposition *m_composition;
};
