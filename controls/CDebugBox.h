#pragma once

#include "controls/CRDialog.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;

// A small modeless window of text lines for tracing what a part of the
// program does: lines are added at the end, and after 89 of them the text
// starts again, so the box never grows without end. Clear empties it.
class CDebugBox : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 157, IDC_TEXT = 618, IDC_CLEAR = 640 };
    // Lines kept before the text starts again.
    static constexpr int MaxLines = 89;

    explicit CDebugBox(QWidget *parent = nullptr);
    ~CDebugBox() override;

    bool OnInitDialog() override;

    // Shows the window unless it is shown already.
    void Show();
    // Takes the window away with its text; Show brings it back empty.
    void Close();
    bool IsCreated() const { return m_created; }
    // Shows the window first when it is not shown.
    void SetText(const QString &text);
    void AddLine(const QString &line);
    // The text the window holds.
    QString Text() const;
    int LineCount() const { return m_count; }

public slots:
    // Escape closes the box as its close button does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void OnClear();

    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_clear = nullptr;
    QString m_shownText;
    int m_count = 0;
    QString m_workingText;
    bool m_created = false;
    bool m_laidOut = false;
};
