#pragma once

#include "app/MainState.h"
#include "map/MapScene.h"
#include "sound/MciPlayer.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class Program;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class ImageControl;
class InputComposition;
class MapBox;
class RecordSet;

// The main window: the start panel, the question panel, the map with its
// markers and jet pictures, the sound players, the two timers and the menus.
// The procedures of the game work on these controls and on its variables.
class FrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit FrmMain(Program &program);
    ~FrmMain() override;

    // The client area in twips.
    static constexpr int ClientWidth = 15420;
    static constexpr int ClientHeight = 8085;

    Program &program;
    MainState vars;

    // The client area; its background is the window's.
    QWidget *client;

    // Start panel.
    QFrame *Frame1;
    QRadioButton *optWhich(int index) const;
    QPushButton *cmdFra1ok;
    QLabel *lblSet; // the question set the next game asks

    // Map.
    MapScene scene;
    MapBox *PicAfurika;
    QLineEdit *txtFields(int index) const;

    // Question panel.
    QFrame *Frame2;
    QLabel *Label3;
    QLabel *Label2;
    QLineEdit *txtKaisuu;
    QLabel *lblMatigai;
    QLineEdit *txtMatigai;
    QLabel *lblLabels(int index) const;
    QLineEdit *Text1;
    QPushButton *cmdOK;
    QPushButton *cmdreTryOk;
    QWidget *picAnswer;
    QLabel *lblAnswer;
    QLabel *lblReading; // the right name's reading, small, above it
    QPushButton *cmdTiikihenkou;
    ImageControl *imgRetry;
    ImageControl *imgRetry2;

    QTimer *Timer1;
    QTimer *Timer2;

    MciPlayer MMC;
    MciPlayer MMCerai;
    MciPlayer MMCstart;
    MciPlayer MMCbad;
    MciPlayer MMCputi;
    MciPlayer MMCshut;

    QMenu *mnuFile;
    QAction *mnuSeiseki;
    QAction *mnuNigate;
    QAction *mnuReview; // 今日の復習 (n)
    QAction *mnuQuit;
    QMenu *mnuMode;
    QAction *mnuHenkou;
    QAction *mnuRetry;
    QAction *mnuRetryOnly;
    QMenu *mnuPrefecture; // regions, each with its prefectures' sets
    QActionGroup *prefectureSets;
    QAction *prefectureSet(const QString &id) const;
    QMenu *mnuLearn; // 学習: the learning modes, on the set chosen
    QAction *mnuLearnExplore;
    QAction *mnuLearnFind;
    QAction *mnuLearnReading;
    QMenu *mnuSettei;
    QMenu *mnuOption;
    QAction *mnuFirst;
    QAction *mnuMiddle;
    QAction *mnuSlow;
    QMenu *mnuScale; // 表示倍率: the zoom of every window
    QActionGroup *scaleChoices;
    QAction *scaleChoice(int percent) const;
    QMenu *mnuhelpp;
    QAction *mnuHowTo; // 遊び方: how to play, in Japanese for a pupil
    QAction *mnuVer;

    // The button that Enter presses, as on a form with a default button.
    void setDefaultButton(QPushButton *button);
    QPushButton *defaultButton() const;

    // Puts the focus on a control; a hidden or disabled control is a failure.
    void SetFocus(QWidget *control);

    // Binds Label3 and txtFields(0) to the field "市区町村" of a record set:
    // both show it for the current record from now on.
    void bindAnswer(RecordSet &source);

    // Selects an option button from code; this runs its click handler.
    void selectOption(int index);

    // The load handler, run by start-up before the window is shown.
    void Form_Load();
    // Closes the window the way every close does: confirm, then unload.
    void mnuQuit_Click();

    // What the opened mode menu put aside when it left the game just ended,
    // so that its entry "ミスしたとこだけリトライ" can still retry those misses.
    struct PutAside
    {
        std::unique_ptr<RecordSet> misses;
        ObjRef<Sprite> CurrentPlane, LastPlane, BurningPlane, OtherPlane;
    };
    std::unique_ptr<PutAside> putAside;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildStartPanel();
    void buildQuestionPanel();
    void buildMenus();
    void connectHandlers();
    bool Form_QueryUnload();
    void Form_Unload();
    void refreshBinding();
    void openMenuBar();
    void watchLoneAlt(QObject *watched, QEvent *event);

    std::array<QRadioButton *, 2> m_optWhich;
    QLabel *m_lblLabels2;
    QLineEdit *m_txtFields0;
    QPointer<QPushButton> m_default;
    QPointer<RecordSet> m_boundSource;
    QMetaObject::Connection m_binding;
    InputComposition *m_answerComposition;
    bool m_unloading = false;
    bool m_loneAlt = false;
};
