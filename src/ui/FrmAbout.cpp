#include "ui/FrmAbout.h"

#include "app/Program.h"

FrmAbout::FrmAbout(Program &program) : m_program(program) {}

void FrmAbout::Form_Load() {}
