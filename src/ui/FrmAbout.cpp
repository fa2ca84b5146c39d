#include "ui/FrmAbout.h"

#include "app/Program.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"
#include "ui/WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 7245;
constexpr int ClientHeight = 8205;

} // namespace

// A fixed frame with a title but no close, minimize or maximize button.
FrmAbout::FrmAbout(Program &program)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_program(program)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFont(Fonts::pGothic(12, true));
    setFixedSize(Twips::toPx(ClientWidth), Twips::toPx(ClientHeight));

    lblTitle = new QLabel(QStringLiteral("Zunkera"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(Fonts::font(Fonts::Pop, 18, true));
    Twips::move(lblTitle, 2085, 300);
    lblTitle->adjustSize();

    Label1 = new QLabel(QStringLiteral("Ver.1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Twips::move(Label1, 5850, 405);
    Label1->adjustSize();

    // The picture keeps its own size from the top-left; the box cuts it off.
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(QPixmap(QStringLiteral(":/about-map.png")));
    Twips::place(Picture1, 45, 1035, 7140, 5745);

    // The map's own credit is in the picture; this is the one of every other
    // prefecture's data, between the map and the button.
    lblCredits = new QLabel(
        QStringLiteral(
            "都道府県の境界・名称: 「国土数値情報（行政区域データ）」（国土交通省）を加工して作成\n"
            "よみがな: localgovjp（Code for FUKUI）CC0 1.0"),
        this);
    lblCredits->setObjectName(QStringLiteral("lblCredits"));
    lblCredits->setFont(Fonts::pGothic(8));
    lblCredits->setWordWrap(true);
    Twips::place(lblCredits, 120, 6840, 7005, 600);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(Fonts::pGothic(9));
    Twips::place(cmdOK, 3060, 7500, 1310, 345);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void FrmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    WindowPlacement::centre(this, 500);
}

void FrmAbout::cmdOK_Click()
{
    hide();
}

void FrmAbout::keyPressEvent(QKeyEvent *event)
{
    // OK is the cancel button too.
    if (event->matches(QKeySequence::Cancel)) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
