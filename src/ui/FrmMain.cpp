/*
 * Builds the main quiz window and sends its events to free handler functions that take the form.
 * The constructor creates six named sound players, the map box, a start panel with the two mode
 * options, a set label and its OK, and a question panel with counters, the answer box, answer and
 * reading labels and change and retry controls. It also creates two timers and the menu bar, then
 * connects the handlers, most of them wrapped in trap. Form_Load opens the database, places the
 * panels, opens a wave file in each player and restores the question set. Closing asks first, then
 * Form_Unload stops timers, closes sounds, data and every other window and ends the process. Enter
 * goes to the focused or default button; F10 and a lone Alt open the menus.
 */
#include "ui/FrmMain.h"

#include "app/AppError.h"
#include "app/DisplayScale.h"
#include "app/Program.h"
#include "app/Services.h"
#include "app/Trap.h"
#include "atlas/Atlas.h"
#include "data/Connection.h"
#include "data/RecordSet.h"
#include "data/TownData.h"
#include "game/ChangeSet.h"
#include "game/ChooseSet.h"
#include "game/Judge.h"
#include "game/Progress.h"
#include "game/RetryMisses.h"
#include "game/Review.h"
#include "game/StartGame.h"
#include "map/Flight.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/FrmSplash.h"
#include "ui/ImageControl.h"
#include "ui/InputComposition.h"
#include "ui/LearnHost.h"
#include "ui/MainMenus.h"
#include "ui/MapBox.h"
#include "ui/Twips.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusFrame>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>

namespace {

// Creates a label on the parent and places it in twips as left, top, width and height, like the
// helpers below.
QLabel *label(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    auto *control = new QLabel(caption, parent);
    Twips::place(control, left, top, width, height);
    return control;
}

QLineEdit *textBox(QWidget *parent, int left, int top, int width, int height)
{
    auto *control = new QLineEdit(parent);
    Twips::place(control, left, top, width, height);
    return control;
}

QPushButton *button(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    auto *control = new QPushButton(caption, parent);
    Twips::place(control, left, top, width, height);
    // Buttons never become default on focus; Enter is routed by keyPressEvent to the focused or
    // the recorded default button instead.
    control->setAutoDefault(false);
    return control;
}

ImageControl *image(QWidget *parent, const QString &picture, const QString &tip, int left, int top,
                    int width, int height)
{
    auto *control = new ImageControl(parent);
    control->setBuiltInPicture(picture);
    control->setToolTip(tip);
    control->setCursor(Qt::PointingHandCursor);
    Twips::place(control, left, top, width, height);
    return control;
}

} // namespace

// Each player gets its name and the shared sound service. Form_Load opens files in them, and
// Form_Unload closes some of them.
FrmMain::FrmMain(Program &program)
    : program(program), MMC(QStringLiteral("MMC"), program.services.sound),
      MMCerai(QStringLiteral("MMCerai"), program.services.sound),
      MMCstart(QStringLiteral("MMCstart"), program.services.sound),
      MMCbad(QStringLiteral("MMCbad"), program.services.sound),
      MMCputi(QStringLiteral("MMCputi"), program.services.sound),
      MMCshut(QStringLiteral("MMCshut"), program.services.sound)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(QIcon(QStringLiteral(":/airplane-icon.png")));
    setFont(Fonts::pGothic(9));

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(Twips::toPx(ClientWidth), Twips::toPx(ClientHeight));
    setBackColor(client, Colours::White);
    setCentralWidget(client);

    // The map box draws the form's scene and starts hidden.
    PicAfurika = new MapBox(scene, client);
    PicAfurika->setObjectName(QStringLiteral("PicAfurika"));
    Twips::place(PicAfurika, 105, 1245, 9780, 9780);
    PicAfurika->hide();

    m_txtFields0 = textBox(client, 3480, 9360, 2520, 348);
    m_txtFields0->setObjectName(QStringLiteral("txtFields0"));
    // It only mirrors the bound record's name, written by refreshBinding, so Tab skips it.
    m_txtFields0->setFocusPolicy(Qt::NoFocus);

    buildStartPanel();
    buildQuestionPanel();

    // Neither timer is started here; Form_Load stops both before anything else. The 50 ms timer is
    // set to precise timing, the 150 ms one to the default.
    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(50);
    Timer2 = new QTimer(this);
    Timer2->setInterval(150);

    buildMenus();
    // The window takes its size from the fixed client plus the menu bar and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connectHandlers();
    // At start the start panel's OK is the default, so Enter begins the quiz.
    setDefaultButton(cmdFra1ok);
}

FrmMain::~FrmMain() = default;

void FrmMain::buildStartPanel()
{
    Frame1 = new QFrame(client);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    setBackColor(Frame1, Colours::White);
    Twips::place(Frame1, 1485, -15, 5565, 4140);

    const QString captions[2] = {QStringLiteral("順次モード"), QStringLiteral("ランダムモード")};
    // Rectangles hold left, top, width and height in twips, matched to the captions by index.
    const QRect places[2] = {QRect(1800, 780, 1905, 600), QRect(1785, 1650, 2265, 600)};
    for (int i = 0; i < 2; ++i) {
        auto *option = new QRadioButton(captions[i], Frame1);
        option->setObjectName(QStringLiteral("optWhich%1").arg(i));
        option->setFont(Fonts::pGothic(12, true));
        option->setBackgroundRole(QPalette::Window);
        setBackColor(option, Colours::White);
        setForeColor(option, QColor(64, 64, 64));
        Twips::place(option, places[i].x(), places[i].y(), places[i].width(), places[i].height());
        m_optWhich[i] = option;
    }

    lblSet = label(Frame1, QString(), 1800, 2580, 3300, 420);
    lblSet->setObjectName(QStringLiteral("lblSet"));
    lblSet->setFont(Fonts::pGothic(12));
    setForeColor(lblSet, QColor(64, 64, 64));

    cmdFra1ok = button(Frame1, QStringLiteral("OK"), 2115, 3480, 1140, 480);
    cmdFra1ok->setObjectName(QStringLiteral("cmdFra1ok"));
    cmdFra1ok->setFont(Fonts::pGothic(14.25));
    cmdFra1ok->setToolTip(QStringLiteral("enterでも可"));

    // The style marks the focused option only after Tab; the player choosing
    // by keyboard sees it from the start.
    auto *focusFrame = new QFocusFrame(Frame1);
    // The frame follows focus only among the direct children of Frame1; once focus leaves them it
    // is detached and draws nothing.
    connect(qApp, &QApplication::focusChanged, focusFrame, [this, focusFrame](QWidget *, QWidget *now) {
        focusFrame->setWidget(now && now->parentWidget() == Frame1 ? now : nullptr);
    });
}

void FrmMain::buildQuestionPanel()
{
    Frame2 = new QFrame(client);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    setBackColor(Frame2, Colours::Cyan);
    Twips::place(Frame2, 9750, -15, 5685, 10320);

    // Label3 starts empty; refreshBinding writes the current record's name into it.
    Label3 = label(Frame2, QString(), 1665, 1800, 3645, 285);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(Fonts::pGothic(14.25, true));

    Label2 = label(Frame2, QStringLiteral("あと"), 1890, 2865, 345, 225);
    Label2->setObjectName(QStringLiteral("Label2"));

    // Read-only counters: txtKaisuu is read-only yet its text changes run txtKaisuu_Change, so
    // code writing it drives that handler.
    txtKaisuu = textBox(Frame2, 2400, 2820, 420, 390);
    txtKaisuu->setObjectName(QStringLiteral("txtKaisuu"));
    txtKaisuu->setFont(Fonts::pGothic(14.25, true));
    txtKaisuu->setReadOnly(true);
    setForeColor(txtKaisuu, QColor(0, 0, 192));

    lblMatigai = label(Frame2, QStringLiteral("間違い"), 3450, 2865, 555, 255);
    lblMatigai->setObjectName(QStringLiteral("lblMatigai"));

    txtMatigai = textBox(Frame2, 4050, 2805, 420, 390);
    txtMatigai->setObjectName(QStringLiteral("txtMatigai"));
    txtMatigai->setFont(Fonts::pGothic(13.5, true));
    txtMatigai->setReadOnly(true);
    setForeColor(txtMatigai, QColor(255, 0, 0));

    m_lblLabels2 = label(Frame2, QStringLiteral("市町村名"), 270, 3525, 1110, 255);
    m_lblLabels2->setObjectName(QStringLiteral("lblLabels2"));
    m_lblLabels2->setFont(Fonts::pGothic(11.25));
    setBackColor(m_lblLabels2, QColor(0, 255, 0));

    Text1 = textBox(Frame2, 1485, 3480, 1770, 345);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(Fonts::pGothic(12, true));
    setForeColor(Text1, QColor(0, 0, 255));
    // The menu's Ctrl+V wins over pasting, as with the form's accelerators.
    Text1->installEventFilter(this);
    m_answerComposition = new InputComposition(Text1);

    cmdOK = button(Frame2, QStringLiteral("OK"), 1815, 4320, 1095, 495);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(Fonts::pGothic(9.75, true));
    cmdOK->setToolTip(QStringLiteral("enterｷｰでも可"));

    // Placed almost where cmdOK stands; both run their handler after settling the answer's
    // composition.
    cmdreTryOk = button(Frame2, QStringLiteral("OK"), 1920, 4305, 1095, 495);
    cmdreTryOk->setObjectName(QStringLiteral("cmdreTryOk"));

    // Holds the answer and its reading; it starts hidden.
    picAnswer = new QWidget(Frame2);
    picAnswer->setObjectName(QStringLiteral("picAnswer"));
    setBackColor(picAnswer, Colours::Cyan);
    Twips::place(picAnswer, 1230, 5055, 3750, 1320);
    lblAnswer = label(picAnswer, QString(), 285, 375, 3420, 360);
    lblAnswer->setObjectName(QStringLiteral("lblAnswer"));
    lblAnswer->setFont(Fonts::pGothic(12, true));
    setForeColor(lblAnswer, QColor(0, 0, 128));
    lblReading = label(picAnswer, QString(), 285, 60, 3420, 300);
    lblReading->setObjectName(QStringLiteral("lblReading"));
    // Kana of 11 pt stand about 12 px tall at 96 dpi: readable beside the 12 pt name.
    lblReading->setFont(Fonts::pGothic(11));
    setForeColor(lblReading, QColor(0, 0, 128));
    picAnswer->hide();

    cmdTiikihenkou = button(Frame2, QStringLiteral("問題変更"), 1785, 6555, 1170, 450);
    cmdTiikihenkou->setObjectName(QStringLiteral("cmdTiikihenkou"));
    cmdTiikihenkou->setFont(Fonts::pGothic(11.25));

    imgRetry = image(Frame2, QStringLiteral(":/retry.png"), QStringLiteral("今の設定で再挑戦します"),
                     3120, 6525, 1155, 480);
    imgRetry->setObjectName(QStringLiteral("imgRetry"));
    imgRetry2 = image(Frame2, QStringLiteral(":/retry-misses.png"),
                      QStringLiteral("ミスしたとこだけ再挑戦します"), 4365, 6525, 1155, 480);
    imgRetry2->setObjectName(QStringLiteral("imgRetry2"));
}

void FrmMain::buildMenus()
{
    // Key shortcuts get window context, so they work whichever control in the window has focus.
    const auto item = [this](QMenu *menu, const QString &name, const QString &caption,
                             const QKeySequence &key = QKeySequence()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        return action;
    };
    mnuFile = menuBar()->addMenu(QStringLiteral("ファイル"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSeiseki = item(mnuFile, QStringLiteral("mnuSeiseki"), QStringLiteral("成績表示"), Qt::Key_F1);
    mnuNigate = item(mnuFile, QStringLiteral("mnuNigate"), QStringLiteral("苦手分析"), Qt::Key_F5);
    // Starts disabled with a count of 0.
    mnuReview = item(mnuFile, QStringLiteral("mnuReview"), QStringLiteral("今日の復習 (0)"));
    mnuReview->setEnabled(false);
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuline"));
    mnuQuit = item(mnuFile, QStringLiteral("mnuQuit"), QStringLiteral("終了"), Qt::CTRL | Qt::Key_Q);

    mnuMode = menuBar()->addMenu(QStringLiteral("モード選択"));
    mnuMode->setObjectName(QStringLiteral("mnuMode"));
    mnuHenkou = item(mnuMode, QStringLiteral("mnuHenkou"), QStringLiteral("問題変更"), Qt::Key_F2);
    mnuRetry = item(mnuMode, QStringLiteral("mnuRetry"), QStringLiteral("リトライ"), Qt::Key_F3);
    mnuRetryOnly = item(mnuMode, QStringLiteral("mnuRetryOnly"),
                        QStringLiteral("ミスしたとこだけリトライ"), Qt::Key_F4);

    mnuPrefecture = menuBar()->addMenu(QStringLiteral("都道府県(&P)"));
    mnuPrefecture->setObjectName(QStringLiteral("mnuPrefecture"));
    prefectureSets = new QActionGroup(this);
    prefectureSets->setExclusive(true);
    QMenu *region = nullptr;
    // A new region submenu opens whenever a set's region differs from the previous set's, so a
    // region whose sets are not adjacent in Atlas::sets() gets a second submenu of the same title.
    for (const Atlas::SetInfo &set : Atlas::sets()) {
        if (!region || region->title() != set.region)
            region = mnuPrefecture->addMenu(set.region);
        QAction *entry = region->addAction(set.title);
        entry->setObjectName(QStringLiteral("mnuSet") + set.id);
        // The set id is kept as data; prefectureSet and the group's triggered handler both go by
        // it.
        entry->setData(set.id);
        entry->setCheckable(true);
        prefectureSets->addAction(entry);
    }

    mnuLearn = menuBar()->addMenu(QStringLiteral("学習(&L)"));
    mnuLearn->setObjectName(QStringLiteral("mnuLearn"));
    mnuLearnExplore = item(mnuLearn, QStringLiteral("mnuLearnExplore"), QStringLiteral("地図で学ぶ"));
    mnuLearnFind = item(mnuLearn, QStringLiteral("mnuLearnFind"), QStringLiteral("地図で探す"));
    mnuLearnReading = item(mnuLearn, QStringLiteral("mnuLearnReading"), QStringLiteral("よみで答える"));

    mnuSettei = menuBar()->addMenu(QStringLiteral("設定"));
    mnuSettei->setObjectName(QStringLiteral("mnuSettei"));
    mnuOption = mnuSettei->addMenu(QStringLiteral("ジェット機"));
    mnuOption->setObjectName(QStringLiteral("mnuOption"));
    mnuFirst = item(mnuOption, QStringLiteral("mnuFirst"), QStringLiteral("高速"));
    mnuMiddle = item(mnuOption, QStringLiteral("mnuMiddle"), QStringLiteral("中速"));
    mnuSlow = item(mnuOption, QStringLiteral("mnuSlow"), QStringLiteral("低速"));
    for (QAction *speed : {mnuFirst, mnuMiddle, mnuSlow})
        speed->setCheckable(true);
    // The three speed items are checkable but in no group; the middle one is checked at start.
    mnuMiddle->setChecked(true);

    mnuScale = mnuSettei->addMenu(QStringLiteral("表示倍率"));
    mnuScale->setObjectName(QStringLiteral("mnuScale"));
    mnuScale->setToolTipsVisible(true);
    scaleChoices = new QActionGroup(this);
    scaleChoices->setExclusive(true);
    for (int percent : DisplayScale::Choices) {
        QAction *entry =
            item(mnuScale, QStringLiteral("mnuScale%1").arg(percent), QStringLiteral("%1%").arg(percent));
        // The percent is the item's data, which scaleChoice matches and mnuScale_Click receives.
        entry->setData(percent);
        entry->setCheckable(true);
        scaleChoices->addAction(entry);
    }
    // Checks the entry whose data equals the saved percent.
    scaleChoice(DisplayScale::saved())->setChecked(true);

    mnuhelpp = menuBar()->addMenu(QStringLiteral("ヘルプ"));
    mnuhelpp->setObjectName(QStringLiteral("mnuhelpp"));
    mnuHowTo = item(mnuhelpp, QStringLiteral("mnuHowTo"), QStringLiteral("遊び方"));
    // Ctrl+V opens the version dialog; eventFilter stops the answer box from taking it as paste.
    mnuVer = item(mnuhelpp, QStringLiteral("mnuVer"), QStringLiteral("バージョン情報"),
                  Qt::CTRL | Qt::Key_V);

    // F10 and a lone Alt open the menus from the keyboard, as on other desktops.
    connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, this, &FrmMain::openMenuBar);
    // An application-wide filter lets watchLoneAlt see every key and mouse event before the
    // widgets do.
    qApp->installEventFilter(this);
}

void FrmMain::openMenuBar()
{
    // Makes the first menu's title the active item, which opens the File menu.
    menuBar()->setActiveAction(mnuFile->menuAction());
}

void FrmMain::watchLoneAlt(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A click anywhere or the window losing focus ends any lone Alt in progress.
    if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate) {
        m_loneAlt = false;
        return;
    }
    // A key reaches the window system's window first, then the widgets.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget ||
        (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease))
        return;
    auto *key = static_cast<QKeyEvent *>(event);
    // The modifier mask leaves out Alt itself, so only Alt with no other modifier counts.
    // Shift+Alt does not.
    const bool alt = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
    if (type != QEvent::KeyRelease) {
        // Any other key with it, a shortcut's too, makes Alt part of a shortcut.
        m_loneAlt = alt;
        return;
    }
    // Example: Alt down sets the flag, Alt up opens the menu. Alt down, then F, clears the flag,
    // so the release does nothing.
    if (!alt || !m_loneAlt)
        return;
    m_loneAlt = false;
    // Alt released in another window, or while a popup is open, does not open this window's menu
    // bar.
    if (widget->window() != this || QApplication::activePopupWidget())
        return;
    // After the menu bar has taken the release itself: some styles have it
    // only mark its first menu, which is then opened.
    QTimer::singleShot(0, this, &FrmMain::openMenuBar);
}

// Connects each control, timer and menu signal to its handler.
void FrmMain::connectHandlers()
{
    // A failure that no procedure trapped is shown, never left to end the program.
    const auto guarded = [this](std::function<void()> handler) {
        // The handler is copied into the returned lambda, so it lives as long as the connection.
        return [this, handler] { trap(program.services, this, handler); };
    };
    for (int i = 0; i < 2; ++i)
        connect(m_optWhich[i], &QRadioButton::clicked, this, guarded([this, i] { optWhich_Click(*this, i); }));
    connect(cmdFra1ok, &QPushButton::clicked, this, guarded([this] { cmdFra1ok_Click(*this); }));
    // An answer is judged as the player sees it, even in the middle of a conversion.
    connect(cmdOK, &QPushButton::clicked, this, guarded([this] {
                m_answerComposition->settle();
                cmdOK_Click(*this);
            }));
    connect(cmdreTryOk, &QPushButton::clicked, this, guarded([this] {
                m_answerComposition->settle();
                cmdreTryOk_Click(*this);
            }));
    connect(cmdTiikihenkou, &QPushButton::clicked, this, guarded([this] { cmdTiikihenkou_Click(*this); }));
    connect(imgRetry, &ImageControl::clicked, this, guarded([this] { imgRetry_Click(*this); }));
    connect(imgRetry2, &ImageControl::clicked, this, guarded([this] { imgRetry2_Click(*this); }));
    connect(txtKaisuu, &QLineEdit::textChanged, this, guarded([this] { txtKaisuu_Change(*this); }));
    connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1_Timer(*this); }));
    connect(Timer2, &QTimer::timeout, this, guarded([this] { Timer2_Timer(*this); }));

    connect(mnuSeiseki, &QAction::triggered, this, guarded([this] { mnuSeiseki_Click(*this); }));
    connect(mnuNigate, &QAction::triggered, this, guarded([this] { mnuNigate_Click(*this); }));
    // The Opening handlers of the File, Prefecture, Learn and Scale menus are connected without
    // trap.
    connect(mnuFile, &QMenu::aboutToShow, this, [this] { mnuFile_Opening(*this); });
    connect(mnuReview, &QAction::triggered, this, guarded([this] { mnuReview_Click(*this); }));
    connect(mnuQuit, &QAction::triggered, this, guarded([this] { mnuQuit_Click(); }));
    // Opening the mode menu runs mnuMode_Click and closing it runs mnuMode_Closed.
    connect(mnuMode, &QMenu::aboutToShow, this, guarded([this] { mnuMode_Click(*this); }));
    connect(mnuMode, &QMenu::aboutToHide, this, guarded([this] { mnuMode_Closed(*this); }));
    connect(mnuHenkou, &QAction::triggered, this, guarded([this] { mnuHenkou_Click(*this); }));
    connect(mnuRetry, &QAction::triggered, this, guarded([this] { mnuRetry_Click(*this); }));
    connect(mnuRetryOnly, &QAction::triggered, this, guarded([this] { mnuRetryOnly_Click(*this); }));
    connect(mnuPrefecture, &QMenu::aboutToShow, this, [this] { mnuPrefecture_Opening(*this); });
    // The group passes the triggered item, whose data is the set id.
    connect(prefectureSets, &QActionGroup::triggered, this, [this](QAction *entry) {
        trap(program.services, this, [&] { mnuPrefecture_Click(*this, entry->data().toString()); });
    });
    connect(mnuLearn, &QMenu::aboutToShow, this, [this] { mnuLearn_Opening(*this); });
    connect(mnuLearnExplore, &QAction::triggered, this,
            guarded([this] { mnuLearn_Click(*this, LearnMode::Explore); }));
    connect(mnuLearnFind, &QAction::triggered, this,
            guarded([this] { mnuLearn_Click(*this, LearnMode::Find); }));
    connect(mnuLearnReading, &QAction::triggered, this,
            guarded([this] { mnuLearn_Click(*this, LearnMode::Reading); }));
    connect(mnuFirst, &QAction::triggered, this, guarded([this] { mnuFirst_Click(*this); }));
    connect(mnuMiddle, &QAction::triggered, this, guarded([this] { mnuMiddle_Click(*this); }));
    connect(mnuSlow, &QAction::triggered, this, guarded([this] { mnuSlow_Click(*this); }));
    connect(mnuScale, &QMenu::aboutToShow, this, [this] { mnuScale_Opening(*this); });
    // The group passes the triggered entry, whose data is its percent.
    connect(scaleChoices, &QActionGroup::triggered, this, [this](QAction *entry) {
        trap(program.services, this, [&] { mnuScale_Click(*this, entry->data().toInt()); });
    });
    connect(mnuHowTo, &QAction::triggered, this, guarded([this] { mnuHowTo_Click(*this); }));
    connect(mnuVer, &QAction::triggered, this, guarded([this] { mnuVer_Click(*this); }));
}

// Returns the scale entry holding that percent, or nullptr when no entry has it.
QAction *FrmMain::scaleChoice(int percent) const
{
    const QList<QAction *> entries = scaleChoices->actions();
    for (QAction *entry : entries)
        if (entry->data().toInt() == percent)
            return entry;
    return nullptr;
}

// Only 0 and 1 exist; any other index throws the subscript-out-of-range error.
QRadioButton *FrmMain::optWhich(int index) const
{
    if (index < 0 || index > 1)
        throw Errors::subscriptOutOfRange();
    return m_optWhich[index];
}

// Index 0 is the only text field; any other index throws.
QLineEdit *FrmMain::txtFields(int index) const
{
    if (index != 0)
        throw Errors::subscriptOutOfRange();
    return m_txtFields0;
}

// Index 2 is the only label; any other index throws.
QLabel *FrmMain::lblLabels(int index) const
{
    if (index != 2)
        throw Errors::subscriptOutOfRange();
    return m_lblLabels2;
}

// Records the button that keyPressEvent clicks on Enter when no usable button has focus.
void FrmMain::setDefaultButton(QPushButton *button)
{
    m_default = button;
}

QPushButton *FrmMain::defaultButton() const
{
    return m_default;
}

// Throws instead of moving focus to a control that is hidden within this window or disabled;
// inside trap the message is shown.
void FrmMain::SetFocus(QWidget *control)
{
    if (!control->isVisibleTo(this) || !control->isEnabled())
        throw AppError(QStringLiteral("コントロールが表示されていないか、使用できないため、"
                                      "フォーカスを移動できません。"));
    control->setFocus(Qt::OtherFocusReason);
}

void FrmMain::selectOption(int index)
{
    // setChecked does not emit clicked, so the option's handler is run directly after it.
    optWhich(index)->setChecked(true);
    optWhich_Click(*this, index);
}

void FrmMain::bindAnswer(RecordSet &source)
{
    // Only one record set drives the labels: the previous connection is dropped first.
    disconnect(m_binding);
    m_boundSource = &source;
    m_binding = connect(&source, &RecordSet::currentChanged, this, [this] { refreshBinding(); });
    // Refreshes right away, so the labels show the record already current.
    refreshBinding();
}

void FrmMain::refreshBinding()
{
    RecordSet *source = m_boundSource;
    // With no source, a closed set or no current record, the labels keep their last text.
    if (!source || !source->isOpen() || source->bof() || source->eof())
        return;
    const QString name = source->field(TownData::NameField).toString();
    Label3->setText(name);
    m_txtFields0->setText(name);
}

// Runs inside trap, so any failure while loading is shown instead of escaping.
void FrmMain::Form_Load()
{
    AppState &app = program.app;
    trap(program.services, this, [&] {
        Timer1->stop();
        Timer2->stop();
        openDatabase(app);
        app.TableOpen = false;
        setWindowTitle(AppTitle);
        // Centred on the screen, which on a wide screen would put the panel
        // partly or wholly beside the client area; there it is centred in it.
        Twips::move(Frame1, WindowPlacement::keepInside((Twips::screenWidth() - 5565) / 2, 5565, ClientWidth),
                    1700);
        // Frame2 stays hidden until a quiz begins; only the start panel is shown.
        Twips::move(Frame2, 9750, 0);
        Twips::move(PicAfurika, 0, 0);
        Frame2->hide();
        Frame1->show();
        // Selects sequential mode and runs its handler, as a click would.
        selectOption(0);
        mnuRetryOnly->setEnabled(false);
        // Files and players are paired by index, so files[i] opens in players[i]; the two lists
        // must keep the same order.
        const QString files[6] = {"/good2.WAV", "/beste.WAV", "/COMPLETE.WAV",
                                  "/bad.wav",   "/dialog.WAV", "/drop.WAV"};
        MciPlayer *players[6] = {&MMC, &MMCerai, &MMCstart, &MMCbad, &MMCputi, &MMCshut};
        for (int i = 0; i < 6; ++i) {
            players[i]->Notify = true;
            players[i]->Wait = false;
            players[i]->DeviceType = QStringLiteral("WaveAudio");
            players[i]->FileName = app.path(files[i]);
            players[i]->Command(QStringLiteral("Open"));
        }
        // The splash window is unloaded only after the main window has been centred.
        WindowPlacement::centre(this, 0);
        if (program.isFrmSplashLoaded())
            program.unload(&program.frmSplash());
        // QuizIdle is set before restoreQuestionSet runs.
        app.QuizIdle = true;
        restoreQuestionSet(*this);
    });
}

// Returns the prefecture item whose data is the id, or nullptr when none matches.
QAction *FrmMain::prefectureSet(const QString &id) const
{
    const QList<QAction *> entries = prefectureSets->actions();
    for (QAction *entry : entries)
        if (entry->data().toString() == id)
            return entry;
    return nullptr;
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Every filtered event goes through the lone-Alt tracker before anything else.
    watchLoneAlt(watched, event);
    if (watched == Text1 && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ignoring the override and eating the event keeps the answer box from claiming Ctrl+V, so
        // the version shortcut fires.
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_V)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmMain::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is masked out, so keypad Enter counts. Shift+Enter and other
    // combinations go to the base class.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // A focused command button takes Enter itself; otherwise the default button does.
    const auto usable = [this](QPushButton *button) {
        return button && button->isVisibleTo(this) && button->isEnabled();
    };
    auto *focused = qobject_cast<QPushButton *>(focusWidget());
    // A focused button that is hidden or disabled is passed over for the default.
    QPushButton *target = usable(focused) ? focused : m_default.data();
    if (usable(target))
        target->click();
    // Enter is accepted even when no button is usable, so nothing else handles it.
    event->accept();
}

bool FrmMain::Form_QueryUnload()
{
    // Only Yes lets the window close.
    return MsgBox(program.services, this, QStringLiteral("終了しますか?"), MsgButtons::YesNo,
                  MsgIcon::Question) == MsgAnswer::Yes;
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    // Once the quit was confirmed, any later close is accepted without asking again.
    if (m_unloading) {
        event->accept();
        return;
    }
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    // Set before Form_Unload, so a close raised while unloading skips the question.
    m_unloading = true;
    event->accept();
    Form_Unload();
}

void FrmMain::mnuQuit_Click()
{
    // Closing goes through closeEvent, so quitting from the menu asks too.
    trap(program.services, this, [&] { close(); });
}

void FrmMain::Form_Unload()
{
    AppState &app = program.app;
    trap(program.services, this, [&] {
        Timer1->stop();
        Timer2->stop();
        MMCbad.Command(QStringLiteral("Close"));
        for (MciPlayer *player : {&MMC, &MMCerai, &MMCstart})
            player->Command(QStringLiteral("close"));
        vars.CurrentPlane.clear();
        vars.BurningPlane.clear();
        vars.OtherPlane.clear();
        vars.LastPlane.clear();
        vars.CurrentMarker.clear();
        // The record set is closed before the connection. A missing connection throws
        // object-not-set, which trap reports.
        rsClose(app, program.services, this);
        if (!app.dbConnection)
            throw Errors::objectNotSet();
        app.dbConnection->close();
        for (;;) {
            // The list is fetched again each pass, since unloading one window can change it; the
            // loop ends when this window is the only one left.
            const QList<QWidget *> loaded = program.loadedWindows();
            const auto other = std::find_if(loaded.begin(), loaded.end(),
                                            [this](QWidget *window) { return window != this; });
            if (other == loaded.end())
                break;
            program.unload(*other);
        }
        // The process is ended from here, after the other windows are unloaded.
        program.services.process.endNow();
    });
}
