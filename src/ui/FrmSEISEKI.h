#pragma once

#include <QDialog>

class Program;
class QPushButton;
class RichTextBox;

// The results window: the entry of the game just ended (Ric2) or the whole
// results log (Ric1), and the two hidden boxes that append to the log.
class FrmSEISEKI : public QDialog
{
    Q_OBJECT

public:
    explicit FrmSEISEKI(Program &program);
    void Form_Load();

    RichTextBox *Ric1;
    RichTextBox *Ric2;
    RichTextBox *RicDamy;
    RichTextBox *RicSaveDamy;
    QPushButton *cmdOK;
    QPushButton *cmdCLEAR;
    QPushButton *cmdRuikei;

    // Loads the log into Ric1 and switches to the cumulative view; fails
    // (with Ric1 left empty) if the log cannot be read.
    void enterCumulativeView();

private:
    Program &m_program;
};
