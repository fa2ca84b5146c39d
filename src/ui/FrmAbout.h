#pragma once

#include <QDialog>

class Program;

class FrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit FrmAbout(Program &program);
    void Form_Load();

private:
    Program &m_program;
};
