/*
 * A top-level window owned by the main window, which shows one learning page at a time in a
 * vertical box. It lays out the chosen set again only when the set's id changes. It remembers its
 * size in the settings: a single-shot timer writes it half a second after the last resize, and
 * hiding the window writes any size still pending.
 */
#include "ui/LearnWindow.h"

#include "app/Program.h"
#include "app/Settings.h"
#include "app/Trap.h"
#include "atlas/Atlas.h"
#include "game/LearnRounds.h"
#include "ui/ExplorePage.h"
#include "ui/FindPage.h"
#include "ui/FrmMain.h"
#include "ui/ReadingPage.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString SettingsApp = QStringLiteral("TheKestora");
const QString SettingsSection = QStringLiteral("LearnWindow");
const QString SizeKey = QStringLiteral("size");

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

LearnWindow::LearnWindow(FrmMain &main)
    : QWidget(&main, Qt::Window)
    , m_main(main)
{
    setObjectName(QStringLiteral("LearnWindow"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(6, 6, 6, 6);
    // The size is kept as "<width>x<height>". "1024x700" splits into two parts and gives 1024 by
    // 700. "abc" gives one part and so an invalid size. "x5" gives a width of 0. Each of the last
    // two fails the check of at least 200 a side and falls back to 960 by 760.
    const QStringList size = GetSetting(SettingsApp, SettingsSection, SizeKey).split(QLatin1Char('x'));
    const QSize remembered = size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
    resize(remembered.width() >= 200 && remembered.height() >= 200 ? remembered : QSize(960, 760));
    // Written once the player has stopped dragging, not at every step.
    m_sizeSaver = new QTimer(this);
    m_sizeSaver->setSingleShot(true);
    // Each resize restarts the timer, so a drag is written once, 500 ms after it stops.
    m_sizeSaver->setInterval(500);
    connect(m_sizeSaver, &QTimer::timeout, this, &LearnWindow::saveSize);
}

void LearnWindow::open(LearnMode mode)
{
    if (!m_layout || m_layout->set.id != m_main.program.app.Set.id)
        m_layout = learningLayout(m_main.program);
    QWidget *page = nullptr;
    // The new page is built before the old one is removed, so a constructor that throws leaves the
    // old page in place.
    switch (mode) {
    case LearnMode::Explore:
        page = new ExplorePage(m_layout, this);
        break;
    case LearnMode::Find:
        page = new FindPage(m_main, m_layout, this);
        break;
    case LearnMode::Reading:
        page = new ReadingPage(m_main, m_layout, this);
        break;
    }
    // A round left unfinished is left without an entry, as a game is on 問題変更.
    if (m_page) {
        m_page->hide();
        // Hidden at once, deleted once control returns to the event loop.
        m_page->deleteLater();
    }
    m_page = page;
    m_box->addWidget(page);
    setWindowTitle(QStringLiteral("学習　%1　%2").arg(m_layout->set.title, modeName(mode)));
    // Raised and activated as well, so a window that is already open comes to the front.
    show();
    raise();
    activateWindow();
}

void LearnWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes made before the window is first shown, including the constructor's, are not saved.
    if (isVisible())
        m_sizeSaver->start();
}

void LearnWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A size changed less than 500 ms before hiding is written now rather than lost.
    if (m_sizeSaver->isActive()) {
        m_sizeSaver->stop();
        saveSize();
    }
}

void LearnWindow::saveSize()
{
    // A size that cannot be kept is the size of the next start only.
    trapSilently([this] {
        // The same "<width>x<height>" form that the constructor reads back.
        SaveSetting(SettingsApp, SettingsSection, SizeKey,
                    QStringLiteral("%1x%2").arg(width()).arg(height()));
    });
}
