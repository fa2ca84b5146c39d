#include "ui/RichTextBox.h"

#include "results/ResultsLog.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"
#include "ui/Twips.h"

namespace {

bool hasOnlyCrLfBreaks(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    for (; p != end; ++p) {
        if (*p == u'\r') {
            if (p + 1 == end || p[1] != u'\n')
                return false;
            ++p;
        } else if (*p == u'\n') {
            return false;
        }
    }
    return true;
}

} // namespace

RichTextBox::RichTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Tab stops every half inch line up the columns of the results entries.
    setTabStopDistance(Twips::toPx(720));
}

void RichTextBox::setText(const QString &text)
{
    // What the box hands out is taken back as it is, without a copy: the
    // whole log goes through here at every append.
    const QStringView in(text);
    if (hasOnlyCrLfBreaks(in)) {
        replaceContent(text);
        return;
    }
    QString lines(text.size() + in.count(u'\n') + in.count(u'\r'), Qt::Uninitialized);
    QChar *out = lines.data();
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar ch = in[i];
        if (ch == u'\r' || ch == u'\n') {
            *out++ = QLatin1Char('\r');
            *out++ = QLatin1Char('\n');
            if (ch == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n')
                ++i;
        } else {
            *out++ = ch;
        }
    }
    lines.truncate(out - lines.constData());
    replaceContent(std::move(lines));
}

QString RichTextBox::text() const
{
    return m_text;
}

void RichTextBox::LoadFile(const QString &path)
{
    replaceContent(Rtf::readFile(ResultsLog::read(path), path, Rtf::LineBreak::CrLf));
}

void RichTextBox::SaveFile(const QString &path)
{
    ResultsLog::save(path, Rtf::write(m_text));
}

void RichTextBox::showEvent(QShowEvent *event)
{
    syncView();
    QPlainTextEdit::showEvent(event);
}

void RichTextBox::replaceContent(QString text)
{
    m_text = std::move(text);
    m_viewStale = true;
    // Hidden boxes never lay out their text; a shown one follows at once.
    if (isVisible())
        syncView();
}

void RichTextBox::syncView()
{
    if (!m_viewStale)
        return;
    setPlainText(m_text);
    m_viewStale = false;
}
