#pragma once

#include <QDialog>

class Program;
class InputComposition;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The name dialog of start-up: the player's name, optionally remembered in the
// settings store and then restored locked on the next run.
class FrmLogin : public QDialog
{
    Q_OBJECT

  public:
    explicit FrmLogin(Program &program);
    void Form_Load();

    QLabel *lblLabels0;
    QLineEdit *txtUserName;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QCheckBox *chkName;
    // Says that control characters were taken out of the name; shown once it happened.
    QLabel *lblNameNote;

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void chkName_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    Program &m_program;
    InputComposition *m_nameComposition;
};
