#pragma once

#include <QPlainTextEdit>

// A rich-text box holding plain text: set content, get text, load and save an
// RTF file. Line breaks go in as CR LF, lone LF or lone CR and come out as
// CR LF; a trailing line break is kept. Saving and loading give back the same
// text. The player only reads it.
class RichTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit RichTextBox(QWidget *parent = nullptr);

    // Replaces the whole content.
    void setText(const QString &text);
    // The content, each line break as CR LF.
    QString text() const;
    // Replaces the content by the plain text of the RTF document at path.
    // Fails if the file is missing, not a regular file, unreadable or not
    // RTF; the content is then left as it was.
    void LoadFile(const QString &path);
    // Writes the content as an RTF document to path: the file holds the old
    // document or the new one, never half of one. Fails on a read-only file,
    // a link to nothing or a full disk, leaving the file as it was.
    void SaveFile(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void replaceContent(QString text);
    void syncView();

    QString m_text; // lines separated by CR LF
    bool m_viewStale = false;
};
