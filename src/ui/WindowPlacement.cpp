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

QPoint centredWithin(const QRect &screen, const QRect &available, const QSize &frame, int top)
{
    QPoint at = centred(screen, frame, top);
    const int bottom = available.top() + available.height();
    at.setY(std::max(available.top(), std::min(at.y(), bottom - frame.height())));
    return at;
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

QRect availableOf(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// What a window manager's frame adds to a window's size.
QSize frameMargins(const QWidget *window)
{
    return window->frameGeometry().size() - window->size();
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
    FrameWatch(QWidget *window, int top, bool within)
        : QObject(window)
        , m_window(window)
        , m_top(top)
        , m_within(within)
    {
        window->installEventFilter(this);
    }

    void setTop(int top) { m_top = top; }

    void place()
    {
        m_frame = laidOutFrame(m_window);
        if (!m_within) {
            m_window->move(centred(screenOf(m_window), m_frame, m_top));
            return;
        }
        const QRect available = availableOf(m_window);
        m_margins = m_frame - m_window->size();
        const QSize fits =
            m_window->size().boundedTo(available.size() - m_margins).expandedTo(m_window->minimumSize());
        if (fits != m_window->size()) {
            m_window->resize(fits);
            m_frame = fits + m_margins;
        }
        m_window->move(centredWithin(screenOf(m_window), available, m_frame, m_top));
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The frame arrives with the window manager's first move; a move by
        // the player leaves the frame as it was and the window where it is.
        const QEvent::Type type = event->type();
        if (watched == m_window && (type == QEvent::Move || type == QEvent::Show || type == QEvent::Resize) &&
            m_window->isVisible() && frameChanged() &&
            !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            place();
        return false;
    }

  private:
    bool frameChanged() const
    {
        // A window the player resizes keeps its frame's margins, and stays
        // where the player has it.
        if (m_within)
            return frameMargins(m_window) != m_margins;
        return m_window->frameGeometry().size() != m_frame;
    }

    QWidget *m_window;
    int m_top;
    bool m_within;
    QSize m_frame;
    QSize m_margins;
};

} // namespace

namespace {

void watch(QWidget *window, int topTwips, bool within)
{
    auto *watch = window->findChild<FrameWatch *>(QString(), Qt::FindDirectChildrenOnly);
    if (!watch)
        watch = new FrameWatch(window, Twips::toPx(topTwips), within);
    watch->setTop(Twips::toPx(topTwips));
    watch->place();
}

} // namespace

void centre(QWidget *window, int topTwips)
{
    watch(window, topTwips, false);
}

void centreWithin(QWidget *window, int topTwips)
{
    watch(window, topTwips, true);
}

QSize room(const QWidget *window)
{
    QSize margins = frameMargins(window);
    if (!window->isVisible() && window->parentWidget())
        margins = frameMargins(window->parentWidget()->window());
    return availableOf(window).size() - margins;
}

} // namespace WindowPlacement

#include "WindowPlacement.moc"
