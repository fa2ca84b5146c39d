/*
 * Builds a program on fake services in the fixture's folder, shows its main window, and drives it
 * as a player would: start picks an option, answer types into the answer box, and playNormal loops
 * until the round's questions run out. By default each modal window closes through its return
 * button. openRecord swaps in its own handler for one call and then restores it.
 */
#include "GameFixture.h"

#include "ui/FrmMain.h"
#include "ui/FrmNigate.h"
#include "ui/FrmSEISEKI.h"
#include "ui/FrmTassei.h"
#include "ui/RichTextBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

GameFixture::GameFixture(const QString &userName)
    : program(fake.services), main(program.frmMain())
{
    program.app.AppFolder = folder.path();
    program.app.UserName = userName;
    // The first button named cmdOK or Command1 is clicked; a window with neither is only hidden.
    fake.modal.onShow = [](QDialog &window) {
        // The return button of each window, as the player presses it.
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            const QString name = button->objectName();
            if (name == QLatin1String("cmdOK") || name == QLatin1String("Command1")) {
                button->click();
                return;
            }
        }
        window.hide();
    };
    program.frmSEISEKI();
    program.frmTassei();
    main.Form_Load();
    main.show();
    main.activateWindow();
    // A window that never becomes active only causes a warning, so construction still completes.
    if (!QTest::qWaitForWindowActive(&main))
        qWarning("GameFixture: the main window did not become active");
}

GameFixture::~GameFixture() = default;

void GameFixture::start(int option)
{
    main.optWhich(option)->setFocus();
    main.selectOption(option);
    QTest::keyClick(main.optWhich(option), Qt::Key_Return);
}

void GameFixture::answer(const QString &text)
{
    // The player types into the answer box, clicking into it if need be.
    main.Text1->setFocus();
    main.Text1->setText(text);
    QTest::keyClick(main.Text1, Qt::Key_Return);
}

QString GameFixture::expected() const
{
    return main.txtFields(0)->text();
}

void GameFixture::playNormal(const QList<int> &misses)
{
    // Question numbers are 1-based, so index 2 is question 3. The loop relies on each answer
    // moving QuestionIndex on.
    while (main.vars.QuestionIndex < main.vars.QuestionCount) {
        const int question = main.vars.QuestionIndex + 1;
        answer(misses.contains(question) ? QStringLiteral("x") : expected());
    }
}

QStringList GameFixture::playPerfectNames()
{
    QStringList names;
    start(0);
    // Gives 59 correct answers; each expected text is recorded before it is typed.
    for (int i = 0; i < 59; ++i) {
        names << expected();
        answer(expected());
    }
    main.cmdTiikihenkou->click();
    return names;
}

void GameFixture::openRecord(const std::function<void(FrmNigate &)> &look, bool byKey)
{
    const auto previous = fake.modal.onShow;
    bool shown = false;
    fake.modal.onShow = [&](QDialog &window) {
        if (auto *record = qobject_cast<FrmNigate *>(&window)) {
            shown = true;
            QVERIFY(QTest::qWaitForWindowExposed(record));
            look(*record);
            if (record->isVisible())
                record->hide();
        } else {
            previous(window);
        }
    };
    if (byKey)
        QTest::keyClick(&main, Qt::Key_F5);
    else
        main.mnuNigate->trigger();
    // Restored before the check, which returns early on failure, so the temporary handler never
    // outlives the locals it captures.
    fake.modal.onShow = previous;
    QVERIFY2(shown, "the record did not open");
}

QString GameFixture::logText() const
{
    RichTextBox box;
    box.LoadFile(folder.file(QStringLiteral("Wmiss.rtf")));
    return box.text();
}

int GameFixture::visibleMarkers() const
{
    int count = 0;
    // Markers are numbered from 1 to markerCount inclusive.
    for (int i = 1; i <= main.scene.markerCount(); ++i)
        count += main.scene.ShaAfurika(i).Visible() ? 1 : 0;
    return count;
}
