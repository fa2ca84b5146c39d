/*
 * Builds and runs the start-up name dialog. The constructor places each control in twips, gives
 * the name box a validator that strips control characters and reveals a note when it does, and
 * connects the check box and both buttons. Form_Load reads the remember flag from the "Startup"
 * section of the settings store and, when it is set, the saved name; ticking the box disables the
 * name box. OK settles any pending input composition, refuses an empty name, writes the flag (and
 * the name when ticked), hands the name to the program's state and accepts the dialog. Cancel and
 * Esc reject it and end the process.
 */
#include "ui/FrmLogin.h"

#include "app/Program.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "app/Trap.h"
#include "results/ResultsEntry.h"
#include "ui/Fonts.h"
#include "ui/InputComposition.h"
#include "ui/Twips.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <functional>

namespace {

// Client area in twips; the constructor converts both through Twips::toPx and fixes the dialog to
// that size.
constexpr int ClientWidth = 3750;
constexpr int ClientHeight = 2325;

// Form_Load reads and cmdOK_Click writes the keys "chkname" and "txtname" under this app and
// section, so the two must match for a remembered name to come back.
const QString SettingsApp = QStringLiteral("TheKestora");
const QString SettingsSection = QStringLiteral("Startup");

// A TAB or line break pasted with a name would split the name line of every
// results entry; control characters are taken out as they come in, typed,
// pasted or restored from the store, and the dialog is told.
class NameValidator : public QValidator
{
  public:
    NameValidator(std::function<void()> removed, QObject *parent)
        : QValidator(parent)
        , m_removed(std::move(removed))
    {
    }

    // Rebuilds the text without control characters and moves the cursor back by the number removed
    // before it. Example: "ab<TAB>c" with pos 3 has its tab at index 2 < 3, so kept is "abc",
    // beforeCursor is 1 and pos becomes 2.
    State validate(QString &input, int &pos) const override
    {
        QString kept;
        int beforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            // The test comes from ResultsEntry, so the name is filtered by the same rule the
            // results entries use.
            if (!ResultsEntry::isControl(input[i]))
                kept += input[i];
            else if (i < pos)
                ++beforeCursor;
        }
        // The callback runs only when something was actually removed; a clean name leaves the note
        // hidden.
        if (kept.size() != input.size()) {
            input = kept;
            pos -= beforeCursor;
            m_removed();
        }
        // Always Acceptable: the editor never refuses input, it takes the repaired text instead.
        return Acceptable;
    }

  private:
    std::function<void()> m_removed;
};

} // namespace

FrmLogin::FrmLogin(Program &program)
    : m_program(program)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("ログイン"));
    setFont(Fonts::pGothic(9));
    setFixedSize(Twips::toPx(ClientWidth), Twips::toPx(ClientHeight));

    lblLabels0 = new QLabel(QStringLiteral("名　前:"), this);
    lblLabels0->setObjectName(QStringLiteral("lblLabels0"));
    Twips::place(lblLabels0, 105, 150, 1080, 270);

    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    Twips::place(txtUserName, 1290, 120, 2325, 345);
    // cmdOK_Click calls settle() on this before reading the text.
    m_nameComposition = new InputComposition(txtUserName);
    txtUserName->setToolTip(QStringLiteral("タブや改行などの制御文字は名前に使えません。"));

    lblNameNote =
        new QLabel(QStringLiteral("タブや改行などの制御文字は名前に使えないため、取り除きました。"), this);
    lblNameNote->setObjectName(QStringLiteral("lblNameNote"));
    lblNameNote->setWordWrap(true);
    Twips::place(lblNameNote, 105, 525, 3540, 510);
    lblNameNote->hide();
    // The validator is parented to the text box, which owns it. The callback only shows the note;
    // nothing here hides it again.
    txtUserName->setValidator(new NameValidator([this] { lblNameNote->show(); }, txtUserName));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Twips::place(cmdOK, 630, 1860, 1140, 390);
    // Default button, so Enter anywhere in the dialog runs cmdOK_Click.
    cmdOK->setDefault(true);

    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Twips::place(cmdCancel, 2250, 1860, 1140, 390);

    chkName = new QCheckBox(QStringLiteral("名前を保存"), this);
    chkName->setObjectName(QStringLiteral("chkName"));
    Twips::place(chkName, 180, 1080, 1530, 285);

    setTabOrder(txtUserName, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, chkName);

    // Every change of the tick, by the player or from code, runs the handler.
    connect(chkName, &QCheckBox::toggled, this, [this] { chkName_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Runs inside trap, so a failing read of the store is reported instead of escaping. A missing
// "chkname" key falls back to "false", so a first run starts unticked with an empty, editable box.
void FrmLogin::Form_Load()
{
    trap(m_program.services, this, [&] {
        WindowPlacement::centre(this, 1500);
        const QString remember =
            GetSetting(SettingsApp, SettingsSection, QStringLiteral("chkname"), QStringLiteral("false"));
        if (remember == QLatin1String("false")) {
            chkName->setChecked(false);
        } else {
            // Ticking emits toggled, so chkName_Click runs and disables the name box before the
            // saved name is put into it.
            chkName->setChecked(true);
            txtUserName->setText(GetSetting(SettingsApp, SettingsSection, QStringLiteral("txtname")));
        }
    });
}

void FrmLogin::chkName_Click()
{
    // While ticked, the name box stays locked; unticking it is the only way to edit again.
    txtUserName->setEnabled(!chkName->isChecked());
}

void FrmLogin::cmdOK_Click()
{
    Services &services = m_program.services;
    trap(services, this, [&] {
        // Settled first, so text still being converted is part of the name that is checked and
        // saved.
        m_nameComposition->settle();
        const QString name = txtUserName->text();
        if (name.isEmpty()) {
            services.messages.beep();
            MsgBox(services, this, QStringLiteral("名前が入力されていません！"), MsgButtons::Ok,
                   MsgIcon::Exclamation, QStringLiteral("Orbina"));
            // A remembered empty name leaves the box locked: the warning is all
            // the player gets until they untick it.
            if (txtUserName->isEnabled())
                txtUserName->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A name that cannot be remembered is reported; the game starts anyway.
        trap(services, this, [&] {
            // When ticked, the flag and the name are saved together; when unticked, only the flag
            // is cleared and any older saved name stays in the store.
            if (chkName->isChecked()) {
                SaveSetting(SettingsApp, SettingsSection, QStringLiteral("chkname"), QStringLiteral("true"));
                SaveSetting(SettingsApp, SettingsSection, QStringLiteral("txtname"), name);
            } else {
                SaveSetting(SettingsApp, SettingsSection, QStringLiteral("chkname"), QStringLiteral("false"));
            }
        });
        // The name reaches the program's state only after it is known to be non-empty, and before
        // the dialog is accepted.
        m_program.app.UserName = name;
        accept();
    });
}

void FrmLogin::cmdCancel_Click()
{
    // The dialog is rejected before the process is ended.
    reject();
    m_program.services.process.endNow();
}

void FrmLogin::keyPressEvent(QKeyEvent *event)
{
    // Esc is the cancel button's; the window system's close only closes.
    if (event->matches(QKeySequence::Cancel)) {
        // Going through the button runs the same cancel handler, ending the process, rather than
        // QDialog's plain reject.
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
