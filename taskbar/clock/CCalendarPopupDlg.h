#pragma once

#include "controls/CRDialog.h"

#include <QTimer>

class QCalendarWidget;

// A month calendar with week numbers, Monday first, in a small window of its
// own whose title shows the time and the Internet beat time, once a second.
// ShowPopup opens it with its bottom-right corner at the anchor's top-right
// corner (moved onto the screen where that would leave it), or closes it
// when it is open. Its size and place are kept in the profile.
class CCalendarPopupDlg : public CRDialog
{
    Q_OBJECT
public:
    enum { IDD = 169, IDC_CALENDAR = 702, TitleTimer = 169 };

    explicit CCalendarPopupDlg(QWidget *parent = nullptr);
    ~CCalendarPopupDlg() override;

    // Toggles the popup; answers whether it is open afterwards.
    bool ShowPopup(const QRect &anchor);
    // True when it is closed afterwards.
    bool ClosePopup();
    bool IsOpen() const { return m_open; }

    QCalendarWidget *Calendar() const { return m_calendar; }
    // The title as the timer sets it.
    static QString TitleText(const QDateTime &time);

public slots:
    void reject() override;
    void accept() override {}

private:
    void Build();
    void UpdateTitle();

    QCalendarWidget *m_calendar = nullptr;
    QTimer m_titleTimer;
    bool m_open = false;
    bool m_built = false;
};
