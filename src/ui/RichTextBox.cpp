#include "ui/RichTextBox.h"

// Placeholder until the RTF layer lands.
RichTextBox::RichTextBox(QWidget *parent) : QPlainTextEdit(parent) {}

void RichTextBox::setText(const QString &text)
{
    m_text = text;
    m_text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_viewStale = true;
    if (isVisible())
        syncView();
}

QString RichTextBox::text() const
{
    QString out = m_text;
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

void RichTextBox::LoadFile(const QString &) {}

void RichTextBox::SaveFile(const QString &) {}

void RichTextBox::showEvent(QShowEvent *event)
{
    syncView();
    QPlainTextEdit::showEvent(event);
}

void RichTextBox::syncView()
{
    if (!m_viewStale)
        return;
    setPlainText(m_text);
    m_viewStale = false;
}
