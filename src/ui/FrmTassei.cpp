#include "ui/FrmTassei.h"

#include "app/Program.h"

FrmTassei::FrmTassei(Program &program) : m_program(program) {}

void FrmTassei::Form_Load() {}
