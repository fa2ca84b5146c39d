#include "ui/FrmSplash.h"

#include "app/Program.h"

FrmSplash::FrmSplash(Program &program) : m_program(program) {}

void FrmSplash::Form_Load() {}
