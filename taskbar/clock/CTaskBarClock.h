#pragma once

#include "core/records/CTalFont.h"
#include "platform/MessageReceiver.h"
#include "taskbar/clock/ITaskBarClock.h"

#include <QPointer>
#include <QWidget>

class CBmpButton;
class CCalendarPopupDlg;
class CClockThread;

// The clock band of the task panel: one button that shows the text its clock
// thread sends once a second, in the clock options' font, colours and
// width. A click opens or closes the program's calendar popup when the
// options allow it. The pane starts its thread when it is created and stops
// it when it goes; a text still on its way to a pane that has gone is dropped.
class CTaskBarClock : public QWidget, public Platform::MessageReceiver, public ITaskBarClock
{
    Q_OBJECT
public:
    enum { IDD = 162, IDC_CLOCK = 637, ControlId = 125 };

    CTaskBarClock();
    ~CTaskBarClock() override;

    // The maker the program gives the task panel.
    static std::unique_ptr<ITaskBarClock> Make();

    bool Create(QWidget *parent) override;
    QWidget *Widget() override { return this; }
    int ClockWidth() const override;

    // Font, colours and width from the clock options at once; the format
    // goes to the running thread, which shows it from its next cycle.
    virtual void ApplyOptions();
    void UpdateLayout();

    // Message::Clock::Text: the clock's text.
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString LastText() const { return m_lastText; }
    CBmpButton *Button() const { return m_button; }
    CClockThread *Thread() const;
    // The program's calendar popup of the clock panes, made on the first click.
    static CCalendarPopupDlg *CalendarPopup(bool make);

    void OnClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Room either side of the text inside the pane.
    static constexpr int TextMargin = 4;

    void ShowText();
    bool IsSeen() const;
    void StartClock();
    void StopClock();
    static bool HoldsFace();
    QWidget *MakeFace();
    void PlaceFace();

    // The button's own window, held by m_container; none where the platform cannot hold it.
    QWidget *m_face = nullptr;
    QWidget *m_container = nullptr;
    CBmpButton *m_button = nullptr;
    QString m_lastText;
    CTalFont m_font;
    QPointer<QObject> m_thread;
};
