#include "ui/ImageControl.h"

#include "ui/Pictures.h"

#include <QMouseEvent>
#include <QPainter>

ImageControl::ImageControl(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ImageControl::setBuiltInPicture(const QString &resource)
{
    m_resource = resource;
    choosePicture();
}

void ImageControl::choosePicture()
{
    m_ratio = devicePixelRatioF();
    setPixmap(builtInPicture(m_resource, m_ratio));
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ImageControl::paintEvent(QPaintEvent *event)
{
    if (m_resource.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    // The window may have moved to a screen of another pixel ratio.
    if (devicePixelRatioF() != m_ratio)
        choosePicture();
    // A picture brought to a ratio that is not its own is scaled smoothly.
    const QPixmap picture = pixmap();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, picture.devicePixelRatio() != devicePixelRatioF());
    painter.drawPixmap(QPointF(0, 0), picture);
}
