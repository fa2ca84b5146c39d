#include "ui/WindowPlacement.h"

#include "ui/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace WindowPlacement {

QPoint centred(const QRect &screen, const QSize &frame, int top)
{
    const int left = screen.left() + std::max(0, (screen.width() - frame.width()) / 2);
    return QPoint(left, screen.top() + top);
}

int keepInside(int left, int width, int span)
{
    if (left >= 0 && left + width <= span)
        return left;
    return (span - width) / 2;
}

namespace {

QRect screenOf(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Before its first showing a window has not been laid out: its size is still
// the default one, not its own.
QSize laidOutFrame(QWidget *window)
{
    if (!window->isVisible()) {
        window->ensurePolished();
        if (QLayout *layout = window->layout())
            layout->activate();
    }
    return window->frameGeometry().size();
}

// Keeps a window where it belongs while its frame is still being made.
class FrameWatch : public QObject
{
    Q_OBJECT

  public:
    FrameWatch(QWidget *window, int top)
        : QObject(window)
        , m_window(window)
        , m_top(top)
    {
        window->installEventFilter(this);
    }

    void setTop(int top) { m_top = top; }

    void place()
    {
        m_frame = laidOutFrame(m_window);
        m_window->move(centred(screenOf(m_window), m_frame, m_top));
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The frame arrives with the window manager's first move; a move by
        // the player leaves the frame as it was and the window where it is.
        const QEvent::Type type = event->type();
        if (watched == m_window && (type == QEvent::Move || type == QEvent::Show || type == QEvent::Resize) &&
            m_window->isVisible() && m_window->frameGeometry().size() != m_frame &&
            !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            place();
        return false;
    }

  private:
    QWidget *m_window;
    int m_top;
    QSize m_frame;
};

} // namespace

void centre(QWidget *window, int topTwips)
{
    auto *watch = window->findChild<FrameWatch *>(QString(), Qt::FindDirectChildrenOnly);
    if (!watch)
        watch = new FrameWatch(window, Twips::toPx(topTwips));
    watch->setTop(Twips::toPx(topTwips));
    watch->place();
}

} // namespace WindowPlacement

#include "WindowPlacement.moc"
