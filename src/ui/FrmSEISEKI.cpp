#include "ui/FrmSEISEKI.h"

#include "app/Program.h"
#include "ui/RichTextBox.h"

#include <QPushButton>

// Placeholder until the results window lands.
FrmSEISEKI::FrmSEISEKI(Program &program) : m_program(program)
{
    setObjectName(QStringLiteral("frmSEISEKI"));
    Ric1 = new RichTextBox(this);
    Ric2 = new RichTextBox(this);
    RicDamy = new RichTextBox(this);
    RicSaveDamy = new RichTextBox(this);
    cmdOK = new QPushButton(QStringLiteral("戻る"), this);
    cmdCLEAR = new QPushButton(QStringLiteral("clear"), this);
    cmdRuikei = new QPushButton(QStringLiteral("累積成績"), this);
}

void FrmSEISEKI::Form_Load() {}

void FrmSEISEKI::enterCumulativeView() {}
