#pragma once

#include <QPlainTextEdit>

// A rich-text box holding plain text: set content, get text, load and save an
// RTF file. Line breaks go in as CR LF or lone LF and come out as CR LF; a
// trailing line break is kept. Saving and loading give back the same text.
class RichTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit RichTextBox(QWidget *parent = nullptr);

    // Replaces the whole content.
    void setText(const QString &text);
    // The content, each line break as CR LF.
    QString text() const;
    // Replaces the content by the RTF document at path; fails if it cannot be read.
    void LoadFile(const QString &path);
    // Writes the content as an RTF document to path, replacing the file at once.
    void SaveFile(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void syncView();

    QString m_text; // lines separated by LF
    bool m_viewStale = false;
};
