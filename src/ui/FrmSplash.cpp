/*
 * Builds the splash window: a frameless window of fixed size, light cyan, with the product name
 * and the version as two transparent labels. Its size and the labels' places are given in twips
 * and turned into pixels through Twips. Form_Load centres it on the screen.
 */
#include "ui/FrmSplash.h"

#include "app/Program.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"
#include "ui/WindowPlacement.h"

#include <QLabel>

namespace {

// The client area in twips, which Twips::toPx turns into pixels.
constexpr int ClientWidth = 7710;
constexpr int ClientHeight = 3675;

QLabel *label(QWidget *parent, const QString &text, const QFont &font, const QColor &colour, int left,
              int top)
{
    // The font is set before adjustSize, so the label is sized to its text in that font. Its
    // position is in twips from the window's top left.
    auto *control = new QLabel(text, parent);
    control->setFont(font);
    setForeColor(control, colour);
    // Transparent: the window's colour shows through.
    control->setAutoFillBackground(false);
    Twips::move(control, left, top);
    control->adjustSize();
    return control;
}

} // namespace

FrmSplash::FrmSplash(Program &program)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_program(program)
{
    setObjectName(QStringLiteral("frmSplash"));
    // A fixed size, so the splash cannot be resized.
    setFixedSize(Twips::toPx(ClientWidth), Twips::toPx(ClientHeight));
    setBackColor(this, QColor(128, 255, 255));

    lblProductName = label(this, QStringLiteral("Zunkera"), Fonts::font(Fonts::Pop, 24, true),
                           QColor(0, 0, 128), 1635, 1155);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));

    lblVersion = label(this, QStringLiteral("Ver.1"), Fonts::font(QStringLiteral("Arial"), 12),
                       QColor(0, 0, 0), 6255, 1440);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FrmSplash::Form_Load()
{
    WindowPlacement::centre(this, 1200);
}
