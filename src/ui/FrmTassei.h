#pragma once

#include <QDialog>

class ImageControl;
class Program;
class QLabel;
class QPushButton;

// The award window after a perfect normal game: the player's name and 合格！
// on the award picture. Its return button hides it; its close box unloads it.
class FrmTassei : public QDialog
{
    Q_OBJECT

public:
    explicit FrmTassei(Program &program);
    void Form_Load();

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    ImageControl *Image1;
    ImageControl *Image2;
    QPushButton *Command1;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Esc: the window has no cancel button; only 戻る and the close box end it.
    void reject() override {}

private:
    void Form_Activate();
    void Command1_Click();

    Program &m_program;
};
