#pragma once

#include "modules/learn/RoundPage.h"

// 地図で探す: the town named is clicked on the unlabelled map, three tries
// each; a wrong click shows the name of the town clicked.
class FindPage : public RoundPage
{
    Q_OBJECT

  public:
    FindPage(LearnHost &host, std::shared_ptr<const Atlas::Layout> layout, QWidget *parent = nullptr);

    QLabel *lblQuestion;

  protected:
    void ask(int town) override;

  private:
    void clicked(int town);
};
