#pragma once

#include <QWidget>

class Program;
class QLabel;

// The product name and version, on screen while the main window loads.
class FrmSplash : public QWidget
{
    Q_OBJECT

  public:
    explicit FrmSplash(Program &program);
    void Form_Load();

    QLabel *lblProductName;
    QLabel *lblVersion;

  private:
    Program &m_program;
};
