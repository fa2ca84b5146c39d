#pragma once

#include <QDialog>

class Program;
class QLabel;
class QPushButton;

// Product name, version, a map of the municipalities with their names and
// the credits of the map data.
// Created once; its OK button only hides it.
class FrmAbout : public QDialog
{
    Q_OBJECT

  public:
    explicit FrmAbout(Program &program);
    void Form_Load();

    QLabel *lblTitle;
    QLabel *Label1;
    QLabel *Picture1;
    QLabel *lblCredits;
    QPushButton *cmdOK;

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void cmdOK_Click();

    Program &m_program;
};
