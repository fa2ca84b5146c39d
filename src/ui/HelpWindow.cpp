/*
 * Builds the 遊び方 dialog, which shows an HTML help text in a QTextBrowser above a 閉じる button. The
 * text has the built-in picture and the program folder put into it. The window's width follows the
 * picture's width, and its size is kept within the room WindowPlacement gives.
 */
#include "ui/HelpWindow.h"

#include "ui/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QImageReader>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Written for a pupil of about ten: kanji beyond the early grades carry their
// reading in brackets where they first appear.
QString helpText(const QString &programFolder)
{
    // %1 gets Picture, which starts with ":", so "qrc%1" gives "qrc:/help-game.jpg", the URL form
    // by which Qt's rich text loads a resource. %2 gets the folder escaped for HTML, so a path
    // holding & or < shows as text rather than markup.
    return QStringLiteral(R"(
<h2>ゲームのやり方</h2>
<p><img src="qrc%1"><br>
<small>二つまちがえたところ。もえているジェット機(き)と、のこった丸い印(しるし)、正しい名前(なまえ)とそのよみ方。</small></p>
<ol>
<li>はじめに自分の名前を入れて、Enter キーをおします。</li>
<li>「順次(じゅんじ)モード」（番号(ばんごう)の順(じゅん)に出る）か「ランダムモード」（ばらばらの順に出る）をえらんで、Enter キーをおします。</li>
<li>ジェット機が、地図(ちず)の上で点(てん)めつしている丸い印まで飛(と)んでいきます。その場所(ばしょ)の市町村(しちょうそん)の名前を入れて、Enter キーをおします。かなを漢字(かんじ)に変(か)えるときの Enter は、まだ答えになりません。</li>
<li>正(せい)かいすると、印が消(き)えます。まちがえると、もえるジェット機と、正しい名前が出ます。名前の上の小さな字がよみ方です。</li>
<li>全部(ぜんぶ)答えると終わりです。全部正かいなら賞状(しょうじょう)が出ます。まちがいがあると、成績(せいせき)が出ます。</li>
</ol>

<h2>キー</h2>
<table cellspacing="0" cellpadding="3" border="1">
<tr><th>キー</th><th>すること</th></tr>
<tr><td>Enter</td><td>答える。はじめの画面(がめん)ではゲームを始める。</td></tr>
<tr><td>F1</td><td>成績表示(ひょうじ)：これまでの成績を見る</td></tr>
<tr><td>F2</td><td>問題変更(へんこう)：はじめの画面にもどる</td></tr>
<tr><td>F3</td><td>リトライ：同じ順でもう一度はじめから</td></tr>
<tr><td>F4</td><td>ミスしたとこだけリトライ：まちがえた市町村だけもう一度</td></tr>
<tr><td>F5</td><td>苦手分析(にがてぶんせき)：よくまちがえる市町村を見る</td></tr>
<tr><td>F10 か Alt</td><td>メニューを開く。矢印(やじるし)キーでえらんで Enter。</td></tr>
<tr><td>Esc</td><td>成績や苦手分析、この画面を閉(と)じる</td></tr>
<tr><td>Ctrl+V</td><td>バージョン情報(じょうほう)</td></tr>
<tr><td>Ctrl+Q</td><td>終(お)わる</td></tr>
</table>

<h2>メニュー</h2>
<ul>
<li><b>ファイル</b>：成績表示、苦手分析、終了(しゅうりょう)</li>
<li><b>モード選択(せんたく)</b>：問題変更、リトライ、ミスしたとこだけリトライ</li>
<li><b>都道府県(とどうふけん)</b>：ほかの都道府県をえらぶ。ゲームのとちゅうでは、はい色になっていて、えらべません。</li>
<li><b>設定(せってい)</b>：ジェット機の速(はや)さ（高速・中速・低速）と、表示倍率(ひょうじばいりつ)（画面の大きさ。次にゲームを始めたときから変わる。画面に入らない大きさは、はい色）</li>
<li><b>ヘルプ</b>：遊(あそ)び方（この画面）、バージョン情報</li>
</ul>

<h2>地図の印と丸</h2>
<ul>
<li>点めつしている丸い印が、いまの問題です。</li>
<li>正かいすると印は消えます。まちがえた印は、ゲームが終わるまで地図にのこります。だから、終わったときに見える印が、まちがえた市町村です。</li>
<li>印の色には、正かいやまちがいの意味(いみ)はありません。</li>
<li>苦手分析の地図では、まちがえた回数(かいすう)が多い市町村ほど、丸が大きく、黄色から赤になります。はい色の丸は、まだ一度もまちがえていない市町村です。</li>
</ul>

<h2>成績はどこにのこる？</h2>
<p>ゲームが終わるたびに、成績がこのフォルダーの「Wmiss.rtf」というファイルにつけたされます。</p>
<p><code>%2</code></p>
<p>成績表示（F1）の「clear」で消すと、前の成績は「Wmiss.rtf.bak」にのこります。</p>
)")
        .arg(HelpWindow::Picture, programFolder.toHtmlEscaped());
}

} // namespace

// A copy of the README's picture, small enough to cost the program nothing.
const QString HelpWindow::Picture = QStringLiteral(":/help-game.jpg");

HelpWindow::HelpWindow(const QString &programFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("遊び方"));
    setSizeGripEnabled(true);

    txtHelp = new QTextBrowser(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    // A clicked link does not replace the help text in the browser.
    txtHelp->setOpenLinks(false);
    // The dialog's own font, with only its size changed to 11 points.
    QFont text = font();
    text.setPointSizeF(11);
    txtHelp->setFont(text);

    auto *buttons = new QDialogButtonBox(this);
    // The reject role makes the box emit rejected, and that leads to QDialog::reject, which hides
    // the dialog. Esc reaches the same reject.
    cmdClose = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtHelp);
    layout->addWidget(buttons);

    txtHelp->setHtml(helpText(programFolder));
    // QImageReader reads the picture's size without decoding it. The extra 80 pixels leave room
    // for the margins and a scroll bar, and boundedTo keeps each side within the room. For
    // example, a picture 800 wide asks for 880 by 640, and a room of 700 by 600 cuts that to 700
    // by 600.
    resize(QSize(QImageReader(Picture).size().width() + 80, 640).boundedTo(WindowPlacement::room(this)));
}
