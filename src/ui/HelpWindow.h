#pragma once

#include <QDialog>

class QPushButton;
class QTextBrowser;

// 遊び方: how to play, in plain Japanese for a young pupil, with a picture of
// a game. Readings of harder kanji stand in brackets after them, as Qt's rich
// text draws no ruby. Made when first opened and kept; Esc or 閉じる hides it.
class HelpWindow : public QDialog
{
    Q_OBJECT

  public:
    // The results are kept in programFolder, which the text names.
    HelpWindow(const QString &programFolder, QWidget *parent);

    QTextBrowser *txtHelp;
    QPushButton *cmdClose;

    // The picture of a game the text shows, at its own size.
    static const QString Picture;
};
