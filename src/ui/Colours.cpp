/*
 * Sets and reads control colours through the widget's palette.
 */
#include "ui/Colours.h"

#include <QPalette>
#include <QWidget>

void setBackColor(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour);
    // Base too, so that text boxes and lists take the colour, not only plain widgets.
    palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
    // Without auto-fill a plain widget does not paint its Window colour.
    control->setAutoFillBackground(true);
}

QColor backColor(const QWidget *control)
{
    return control->palette().color(QPalette::Window);
}

void setForeColor(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}
