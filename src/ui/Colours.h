#pragma once

#include <QColor>

class QWidget;

// Back and fore colours of controls, as the designs give them.
void setBackColor(QWidget *control, const QColor &colour);
QColor backColor(const QWidget *control);
void setForeColor(QWidget *control, const QColor &colour);

namespace Colours {
inline const QColor White(255, 255, 255);
inline const QColor Cyan(0, 255, 255);
inline const QColor Pink(255, 128, 255);
} // namespace Colours
