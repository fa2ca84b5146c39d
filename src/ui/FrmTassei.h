#pragma once

#include <QDialog>

class Program;

class FrmTassei : public QDialog
{
    Q_OBJECT

public:
    explicit FrmTassei(Program &program);
    void Form_Load();

private:
    Program &m_program;
};
