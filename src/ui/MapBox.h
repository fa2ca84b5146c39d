#pragma once

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <memory>

class MapScene;
class Sprite;
namespace Atlas {
struct Layout;
}

// The map picture box: draws its picture at natural size from the top-left
// corner, then the markers and jet pictures of the scene in their drawing order.
class MapBox : public QWidget
{
    Q_OBJECT

public:
    MapBox(MapScene &scene, QWidget *parent);

    // Replaces the picture by the file's; fails if it is missing or unreadable,
    // leaving the box without a picture.
    void LoadPicture(const QString &path);
    // Replaces the picture by the map drawn from a laid-out set, at the
    // screen's pixel ratio, drawn anew when that ratio changes.
    void showAtlasMap(std::shared_ptr<const Atlas::Layout> layout);
    const QPixmap &picture() const { return m_picture; }
    // The picture the map shows on this screen: its double where it has one.
    const QPixmap &shownPicture() const { return m_doublePicture.isNull() ? m_picture : m_doublePicture; }
    // The picture a jet is drawn with on this screen.
    QPixmap spritePicture(const Sprite &sprite) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawPicture(class QPainter &painter, const QRect &dirty) const;
    void drawAtlasPicture(QPainter &painter, const QRect &dirty);
    void drawMarkers(QPainter &painter, int from, int to, const QRect &dirty) const;
    void drawSprites(QPainter &painter, const QRect &dirty) const;
    void chooseSprites();

    MapScene &m_scene;
    QPixmap m_picture;
    // The picture at twice its resolution, for a screen that shows it so.
    QPixmap m_doublePicture;
    QHash<QString, QPixmap> m_sprites;
    qreal m_spriteRatio = 0; // the device pixel ratio the jets' pictures were chosen for
    std::shared_ptr<const Atlas::Layout> m_layout;
};
