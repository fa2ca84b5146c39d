#pragma once

#include <QLabel>

// An image control: shows a picture at its own size and reports clicks.
class ImageControl : public QLabel
{
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);

    // Shows a picture built into the program, drawn at twice its resolution
    // where the screen has more than one device pixel to a pixel.
    void setBuiltInPicture(const QString &resource);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void choosePicture();

    QString m_resource;
    qreal m_ratio = 0; // the device pixel ratio the picture was chosen for
};
