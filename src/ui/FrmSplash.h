#pragma once

#include <QWidget>

class Program;

class FrmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit FrmSplash(Program &program);
    void Form_Load();

private:
    Program &m_program;
};
