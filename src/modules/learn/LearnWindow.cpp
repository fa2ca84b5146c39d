/*
 * A top-level window that shows one learning page at a time: open builds the page for the mode,
 * drops the previous one and brings the window forward. The size is read from the host as "WxH"
 * and written back the same way half a second after the last resize, or at once when the window
 * hides.
 */
#include "modules/learn/LearnWindow.h"

#include "atlas/Atlas.h"
#include "modules/learn/ExplorePage.h"
#include "modules/learn/FindPage.h"
#include "modules/learn/ReadingPage.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {
QString modeName(LearnMode mode)
{
    switch (mode) {
    case LearnMode::Explore:
        return QStringLiteral("地図で学ぶ");
    case LearnMode::Find:
        return QStringLiteral("地図で探す");
    case LearnMode::Reading:
        return QStringLiteral("よみで答える");
    }
    return QString();
}
} // namespace

LearnWindow::LearnWindow(LearnHost &host, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_host(host)
{
    setObjectName(QStringLiteral("LearnWindow"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(6, 6, 6, 6);
    const QStringList size = m_host.windowSize().split(QLatin1Char('x'));
    const QSize remembered = size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
    // A missing or malformed size, or one under 200 in either direction, falls back to 960 x 760:
    // "800x600" is used as it is, "150x900" is not.
    resize(remembered.width() >= 200 && remembered.height() >= 200 ? remembered : QSize(960, 760));
    // Written once the player has stopped dragging, not at every step.
    m_sizeSaver = new QTimer(this);
    m_sizeSaver->setSingleShot(true);
    m_sizeSaver->setInterval(500);
    connect(m_sizeSaver, &QTimer::timeout, this, &LearnWindow::saveSize);
}

void LearnWindow::open(LearnMode mode, std::shared_ptr<const Atlas::Layout> layout)
{
    QWidget *page = nullptr;
    switch (mode) {
    case LearnMode::Explore:
        page = new ExplorePage(layout, this);
        break;
    case LearnMode::Find:
        page = new FindPage(m_host, layout, this);
        break;
    case LearnMode::Reading:
        page = new ReadingPage(m_host, layout, this);
        break;
    }
    // A round left unfinished is left without an entry, as a game is on 問題変更.
    if (m_page) {
        m_page->hide();
        // The old page is hidden at once and deleted later from the event loop, so it is not seen
        // beside the new one in between.
        m_page->deleteLater();
    }
    m_page = page;
    m_box->addWidget(page);
    // layout must not be null, since its set's title names the window.
    setWindowTitle(QStringLiteral("学習　%1　%2").arg(layout->set.title, modeName(mode)));
    show();
    raise();
    activateWindow();
}

void LearnWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Each resize restarts the 500 ms single-shot timer, so only the last size of a drag is
    // written.
    if (isVisible())
        m_sizeSaver->start();
}

void LearnWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A save still pending when the window hides is written now instead of after the timer.
    if (m_sizeSaver->isActive()) {
        m_sizeSaver->stop();
        saveSize();
    }
}

void LearnWindow::saveSize()
{
    m_host.keepWindowSize(QStringLiteral("%1x%2").arg(width()).arg(height()));
}

extern "C" Q_DECL_EXPORT LearnWindowApi *zunkeraLearnWindow(LearnHost *host, QWidget *parent)
{
    return new LearnWindow(*host, parent);
}
