#pragma once

#include "controls/CRDialog.h"

#include <QString>

class CXPStyleButtonST;
class ITalInterface;
class QPlainTextEdit;

// The small work-in-progress box: an icon, a text the worker updates and,
// when someone listens for it, a Cancel button. Cancel tells the receiver
// (its id, code 10) and closes the box.
class CActivitiesDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 154, IDC_CANCEL = 2, IDC_TEXT = 615, IDC_ICON = 616, IDC_SEPARATOR = 617 };
    static constexpr int CancelCode = 10;
    static constexpr int CaptionStatus = 12;

    explicit CActivitiesDlg(QWidget *parent = nullptr);

    // Closes a box still shown, then shows it modeless; true when shown.
    bool Open(const QString &caption, ITalInterface *receiver, int receiverId);
    bool Close();
    bool IsShown() const { return m_shown; }
    void SetText(const QString &text);
    // The newest line comes first.
    void AddText(const QString &text);
    // Code 12: the caption followed by the text; any other code: SetText.
    void SetStatus(const QString &text, int code);
    QString Text() const;

public slots:
    void reject() override;

protected:
    // The box's set-up, run before it shows.
    virtual void InitDialog();
    void closeEvent(QCloseEvent *event) override;

    bool m_shown = false;
    ITalInterface *m_receiver = nullptr;
    int m_receiverId = 0;
    QString m_caption;

private:
    QPlainTextEdit *m_text;
    CXPStyleButtonST *m_cancel;
    bool m_laidOut = false;
};
