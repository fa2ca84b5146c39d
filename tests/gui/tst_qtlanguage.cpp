// Qt's own dialogs speak the player's language: Japanese under a Japanese
// locale, English where Qt has no translation or the locale is English.
#include "app/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

namespace {

void removeTranslations()
{
    const QList<QTranslator *> translators = qApp->findChildren<QTranslator *>();
    for (QTranslator *translator : translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// The texts of a save dialog as the player meets it: where to look, the file
// name, and its two buttons.
QStringList saveDialogTexts()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto *box = dialog.findChild<QDialogButtonBox *>();
    const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    const auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    if (!box || !lookIn || !fileName)
        return {};
    return {lookIn->text(), fileName->text(), box->button(QDialogButtonBox::Save)->text(),
            box->button(QDialogButtonBox::Cancel)->text()};
}

// The buttons of the program's Yes/No question.
QStringList questionButtons()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zunkera"), QStringLiteral("終了しますか?"),
                    QMessageBox::Yes | QMessageBox::No);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
}

const QStringList EnglishDialog = {"Look in:", "File &name:", "&Save", "Cancel"};
const QStringList EnglishQuestion = {"&Yes", "&No"};

} // namespace

class TestQtLanguage : public QObject
{
    Q_OBJECT

  private slots:
    // As the program starts under LANG=ja_JP.UTF-8.
    void japaneseLocaleOfThePlayer()
    {
        QCOMPARE(QLocale().language(), QLocale::Japanese);
        QVERIFY(installQtTranslations(QLocale()));
        const QStringList dialog = saveDialogTexts();
        QCOMPARE(dialog.size(), 4);
        QCOMPARE(dialog, (QStringList{QStringLiteral("アドレス:"), QStringLiteral("ファイル名(&N):"),
                                      QStringLiteral("保存(&S)"), QStringLiteral("キャンセル")}));
        QCOMPARE(questionButtons(), (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}));
        // The question before a save replaces a file.
        const QString replace =
            QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
        QVERIFY2(replace.contains(QStringLiteral("%1")) && replace.contains(QStringLiteral("置き換え")),
                 qPrintable(replace));
        removeTranslations();
    }

    void dialogsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("english");
        QTest::newRow("ja_JP") << "ja_JP" << false;
        QTest::newRow("ja") << "ja" << false;
        QTest::newRow("en_US") << "en_US" << true;
        QTest::newRow("en_GB") << "en_GB" << true;
        QTest::newRow("C") << "C" << true;
    }

    void dialogsFollowTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(bool, english);
        installQtTranslations(QLocale(locale));
        const QStringList dialog = saveDialogTexts();
        QCOMPARE(dialog.size(), 4);
        if (english) {
            QCOMPARE(dialog, EnglishDialog);
            QCOMPARE(questionButtons(), EnglishQuestion);
        } else {
            QCOMPARE(dialog.last(), QStringLiteral("キャンセル"));
        }
        removeTranslations();
    }

    // A language Qt has no translation for keeps Qt's own English.
    void languageWithoutTranslation()
    {
        QVERIFY(!installQtTranslations(QLocale(QLocale::Yoruba, QLocale::Nigeria)));
        QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());
        QCOMPARE(saveDialogTexts(), EnglishDialog);
    }
};

int main(int argc, char *argv[])
{
    // A Japanese desktop; the C library need not know the locale for Qt to.
    qputenv("LANG", "ja_JP.UTF-8");
    qputenv("LC_ALL", "ja_JP.UTF-8");
    qunsetenv("LANGUAGE");
    qunsetenv("LC_MESSAGES");
    QApplication app(argc, argv);
    TestQtLanguage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtlanguage.moc"
