#pragma once

#include <QDialog>

class Program;

class FrmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit FrmLogin(Program &program);
    void Form_Load();

private:
    Program &m_program;
};
