#include "ui/FrmLogin.h"

#include "app/Program.h"

FrmLogin::FrmLogin(Program &program) : m_program(program) {}

void FrmLogin::Form_Load() {}
