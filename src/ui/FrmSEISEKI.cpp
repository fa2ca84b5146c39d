/*
 * Shows the results window with two rich-text boxes that sit on the same rectangle, a white one
 * and a light-green one, so only one of them is seen at a time. The cumulative button switches to
 * the white box, loads the results log into it, adds the entries still pending for the current
 * user, and swaps the button for a clear button. Clear empties the log under a lock, after copying
 * it with the pending entries to a backup. The window is never closed: the close button is
 * refused, and Escape and the back button both hide it and mark the quiz idle.
 */
#include "ui/FrmSEISEKI.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "results/PendingEntries.h"
#include "results/ResultsLog.h"
#include "results/Seiseki.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/RichTextBox.h"
#include "ui/Twips.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {

// The client size in twips, which is turned into pixels in the constructor.
constexpr int ClientWidth = 4665;
constexpr int ClientHeight = 5040;
const QColor LightGreen(192, 255, 192);
// Appended to the application's path by logPath.
const QString LogFile = QStringLiteral("/Wmiss.rtf");

RichTextBox *box(QWidget *parent, const QString &name)
{
    auto *control = new RichTextBox(parent);
    control->setObjectName(name);
    return control;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *control = new QPushButton(text, parent);
    control->setObjectName(name);
    return control;
}

void showVerticalScrollBarOnly(RichTextBox *control)
{
    control->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    control->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wrap at the box's width, so a horizontal scroll bar is never needed.
    control->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

} // namespace

FrmSEISEKI::FrmSEISEKI(Program &program)
    : m_program(program)
{
    setObjectName(QStringLiteral("frmSEISEKI"));
    setWindowTitle(QStringLiteral("成績"));
    // A sizeable frame without a control box: no close, minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Fonts::pGothic(9));
    resize(Twips::toPx(ClientWidth), Twips::toPx(ClientHeight));

    Ric1 = box(this, QStringLiteral("Ric1"));
    Twips::place(Ric1, 45, 75, 4545, 3945);
    setBackColor(Ric1, Colours::White);
    showVerticalScrollBarOnly(Ric1);

    Ric2 = box(this, QStringLiteral("Ric2"));
    // The same rectangle as Ric1. Hiding one of the two shows the other.
    Twips::place(Ric2, 45, 75, 4545, 3945);
    setBackColor(Ric2, LightGreen);
    showVerticalScrollBarOnly(Ric2);

    cmdOK = button(this, QStringLiteral("cmdOK"), QStringLiteral("戻る"));
    Twips::place(cmdOK, 375, 4275, 1080, 495);
    cmdOK->setFont(Fonts::pGothic(12));
    cmdOK->setDefault(true);

    cmdCLEAR = button(this, QStringLiteral("cmdCLEAR"), QStringLiteral("clear"));
    Twips::place(cmdCLEAR, 3450, 4350, 855, 360);
    cmdCLEAR->setFont(Fonts::pGothic(11.25));

    // The button says 累積 and the cumulative caption says 累計: both as designed.
    cmdRuikei = button(this, QStringLiteral("cmdRuikei"), QStringLiteral("累積成績"));
    Twips::place(cmdRuikei, 1845, 4275, 1080, 495);

    RicSaveDamy = box(this, QStringLiteral("RicSaveDamy"));
    Twips::place(RicSaveDamy, 930, 4860, 2325, 135);
    RicSaveDamy->hide();

    RicDamy = box(this, QStringLiteral("RicDamy"));
    Twips::place(RicDamy, 90, 4875, 2130, 150);
    RicDamy->hide();

    setTabOrder(cmdOK, cmdCLEAR);
    setTabOrder(cmdCLEAR, Ric1);
    setTabOrder(Ric1, Ric2);
    setTabOrder(Ric2, cmdRuikei);
    setTabOrder(cmdRuikei, RicSaveDamy);
    setTabOrder(RicSaveDamy, RicDamy);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCLEAR, &QPushButton::clicked, this, [this] { cmdCLEAR_Click(); });
    connect(cmdRuikei, &QPushButton::clicked, this, [this] { cmdRuikei_Click(); });
}

void FrmSEISEKI::Form_Load()
{
    WindowPlacement::centre(this, 500);
}

void FrmSEISEKI::enterCumulativeView()
{
    // Cleared first, so that a file that fails to load does not leave old text behind.
    Ric1->setText(QString());
    Ric1->LoadFile(logPath());
    // The current user's pending entries that the loaded text does not already show are added at
    // the end.
    const QString kept = PendingEntries(logPath(), m_program.app.UserName).shownAfter(Ric1->text());
    if (!kept.isEmpty())
        Ric1->setText(Ric1->text() + kept);
    Ric2->hide();
    Ric1->show();
    setWindowTitle(QStringLiteral("累計成績"));
    cmdRuikei->hide();
    cmdCLEAR->show();
}

void FrmSEISEKI::reject()
{
    // Escape goes the way of the back button: the window is hidden, not closed.
    cmdOK_Click();
}

void FrmSEISEKI::closeEvent(QCloseEvent *event)
{
    // The window is only ever hidden, so its controls and contents last until it is shown again.
    event->ignore();
}

void FrmSEISEKI::cmdOK_Click()
{
    // The main window's game is marked idle again before the window hides.
    m_program.app.QuizIdle = true;
    hide();
}

void FrmSEISEKI::cmdCLEAR_Click()
{
    // trap handles any error raised by the steps below.
    trap(m_program.services, this, [&] {
        Ric1->setText(QString());
        // Not while another copy of the game is appending: its entry would come back.
        const LogLock lock(logPath());
        // Kept games go with the rest of the history into the backup.
        addKeptEntries(logPath(), PendingEntries(logPath(), m_program.app.UserName));
        // One click empties every player's history: the history stays beside it.
        ResultsLog::keepBackup(logPath(), logPath() + QStringLiteral(".bak"));
        // The box was emptied above, so saving it overwrites the log with an empty document.
        Ric1->SaveFile(logPath());
    });
}

void FrmSEISEKI::cmdRuikei_Click()
{
    trap(m_program.services, this, [&] { enterCumulativeView(); });
}

QString FrmSEISEKI::logPath() const
{
    return m_program.app.path(LogFile);
}
