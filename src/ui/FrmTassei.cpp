#include "ui/FrmTassei.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/ImageControl.h"
#include "ui/Pictures.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 10170;
constexpr int ClientHeight = 7275;
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);
const QString AwardPicture = QStringLiteral("/shou.jpg");

// A label without a background of its own, so the picture shows around its letters.
QLabel *label(QWidget *parent, const QString &name, const QString &text, Qt::Alignment alignment,
              const QColor &colour, const QFont &font)
{
    auto *control = new QLabel(text, parent);
    control->setObjectName(name);
    control->setAlignment(alignment);
    control->setAutoFillBackground(false);
    setForeColor(control, colour);
    control->setFont(font);
    return control;
}

} // namespace

FrmTassei::FrmTassei(Program &program)
    : m_program(program)
{
    setObjectName(QStringLiteral("frmTassei"));
    setWindowTitle(AppTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setBackColor(this, Colours::White);
    setFont(Fonts::pGothic(9));
    // Maximized when shown (see setVisible): setting the state now would make
    // the native window already, below the main window shown after it.
    resize(Twips::toPx(ClientWidth), Twips::toPx(ClientHeight));

    // The picture first: the labels on the rosette are drawn over it.
    Image1 = new ImageControl(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Twips::place(Image1, 4800, 2535, 5070, 5340);

    Image2 = new ImageControl(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(QPixmap(QStringLiteral(":/airplane-icon.png")));
    Twips::place(Image2, 10185, 1470, 480, 480);

    const QString placeholder = QStringLiteral("aaaaaaaa");
    Label2 = label(this, QStringLiteral("Label2"), placeholder, Qt::AlignRight | Qt::AlignTop, Red,
                   Fonts::pGothic(27.75));
    Twips::place(Label2, 3960, 1335, 3735, 555);

    Label3 = label(this, QStringLiteral("Label3"), QStringLiteral("に勝手に行って下さい。"),
                   Qt::AlignLeft | Qt::AlignTop, Black, Fonts::pGothic(12));
    Twips::move(Label3, 7755, 1575);
    Label3->adjustSize();

    Label1 = label(this, QStringLiteral("Label1"), placeholder, Qt::AlignHCenter | Qt::AlignTop, Blue,
                   Fonts::pGothic(15.75, true));
    Twips::place(Label1, 7200, 3765, 1740, 720);

    Label4 = label(this, QStringLiteral("Label4"), placeholder, Qt::AlignHCenter | Qt::AlignTop, Blue,
                   Fonts::pGothic(11.25));
    Twips::place(Label4, 7575, 4920, 1200, 270);

    Command1 = new QPushButton(QStringLiteral("戻る"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Twips::place(Command1, 8400, 8040, 1215, 495);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void FrmTassei::Form_Load()
{
    trap(m_program.services, this, [&] {
        const QPixmap picture = loadPictureFile(m_program.app.path(AwardPicture));
        Image1->setPixmap(picture);
        Image1->resize(picture.size());
    });
}

void FrmTassei::setVisible(bool visible)
{
    // Every showing opens maximized, also after the player restored the window.
    if (visible)
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    QDialog::setVisible(visible);
}

void FrmTassei::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Activate();
}

void FrmTassei::closeEvent(QCloseEvent *event)
{
    // The close box ends the wait for the window and unloads it: the next
    // perfect game creates it afresh. The game is not marked idle here.
    event->accept();
    m_program.unload(this);
}

void FrmTassei::Form_Activate()
{
    Label1->setText(QStringLiteral("合格！"));
    Label2->setText(QStringLiteral("県内旅行"));
    Label4->setText(m_program.app.UserName);
    // A name wider than its label shows its beginning rather than its middle.
    const bool fits = Label4->fontMetrics().horizontalAdvance(Label4->text()) <= Label4->width();
    Label4->setAlignment((fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
}

void FrmTassei::Command1_Click()
{
    m_program.app.QuizIdle = true;
    hide();
}
