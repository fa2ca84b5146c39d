#pragma once

#include <QDialog>

class Program;
class QPushButton;
class RichTextBox;

// The results window: the entry of the game just ended (Ric2) or the whole
// results log (Ric1), and the two hidden boxes that append to the log. Only
// its return button closes it.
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
    // (with Ric1 left empty and the view as it was) if the log cannot be read.
    void enterCumulativeView();

public slots:
    // Esc closes the window as 戻る does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdOK_Click();
    void cmdCLEAR_Click();
    void cmdRuikei_Click();
    QString logPath() const;

    Program &m_program;
};
