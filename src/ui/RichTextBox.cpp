#include "ui/RichTextBox.h"

#include "app/AppError.h"
#include "results/RtfReader.h"
#include "results/RtfWriter.h"
#include "ui/Twips.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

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
    const QFileInfo info(path);
    if (!info.exists())
        throw Errors::fileNotFound(path);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw Errors::fileAccess(path);
    const QByteArray document = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Errors::fileAccess(path);
    replaceContent(Rtf::readFile(document, path, Rtf::LineBreak::CrLf));
}

void RichTextBox::SaveFile(const QString &path)
{
    // Renaming over a read-only file would succeed in a writable folder, and
    // the superuser may write anything: a file without write permission is
    // refused here, so that it keeps its bytes.
    const QFileInfo info(path);
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.exists() && (info.isDir() || !info.isWritable() || !(info.permissions() & anyWrite)))
        throw Errors::fileAccess(path);

    const QByteArray document = Rtf::write(m_text);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.flush())
        throw Errors::fileAccess(path);
    // The new file reaches the disk before it replaces the old one, so that
    // not even a power cut leaves the log truncated.
    if (::fsync(file.handle()) != 0 || !file.commit())
        throw Errors::fileAccess(path);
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
