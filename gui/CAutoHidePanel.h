#pragma once

#include "core/messages/CTalMsg.h"
#include "platform/MessageReceiver.h"

#include <QDockWidget>
#include <QList>
#include <QPointer>
#include <QSize>

#include <functional>

class CAutoHideCaption;
class QMainWindow;

// A bar docked at an edge of the main frame that can shrink to a thin strip
// and grow back when the pointer rests on it: the side panels, the search
// panel and the file transfer panel. The caption carries a pin (auto-hide
// on or off) and a hide button.
//
// A derived bar docks itself on its frame (setting the creating flag around
// that), then calls InitAutoHide; from then on a 250 ms timer drives
// collapse and expand. The timer runs only while it has something to watch:
// a shown bar that is open with auto-hide on and the pointer off it, a strip
// with the pointer on it or docked at a new side, a floating bar. A hidden
// bar, a strip at rest, a pinned bar and an open bar under the pointer wait
// without it: showing, an enter or leave event, a fold, the pin or a move
// starts it again (a probe's pointer, which moves unseen, is watched in
// each state). The rule reads the world through a Probe:
// - the pointer is over the bar when the bar last had an enter event without
//   a leave event after it (pointer positions are not read, so it works on
//   every desktop);
// - the program is in front when QGuiApplication::applicationState() is
//   active (an expand waits while another program is in front);
// - while a program menu (MenuTracking) or a dialog of the program is open
//   nothing changes;
// - the focus widget says whether a child of the bar has the keyboard focus.
// Tests give their own Probe.
class CAutoHidePanel : public QDockWidget, public Platform::MessageReceiver, public WinMsgCom::CTalMsg
{
    Q_OBJECT

public:
    // The dock bar a bar sits in.
    enum DockSide : quint32 {
        DockNone = 0,
        DockTop = 59419,
        DockLeft = 59420,
        DockRight = 59421,
        DockBottom = 59422,
        DockFloating = 59423,
    };

    static constexpr int TickMs = 250;
    // A collapsed bar's strip, and the smallest docked size.
    static constexpr int MinDockedExtent = 20;
    // Below these a size to restore is not taken (first the restore size,
    // then the last recorded one; heights take 30 as the second bound).
    static constexpr int MinRestoreExtent = 60;
    static constexpr int MinLastHeight = 30;

    struct Probe
    {
        std::function<bool()> pointerInside;
        std::function<bool()> foreground;
        std::function<bool()> menuTracking;
        std::function<QWidget *()> focusWidget;
        // The test gives the ticks: the bar starts no timer of its own.
        bool ticksByHand = false;
    };

    explicit CAutoHidePanel(QWidget *parent = nullptr);
    ~CAutoHidePanel() override;

    // Sets the docked sizes (the height of horizontal, the width of
    // vertical counts), offers auto-hide (the pin) when enabled and starts
    // or stops the timer under the id.
    void InitAutoHide(bool enable, quintptr timerId, const QSize &horizontal, const QSize &vertical);
    // Collapses (hide) or expands. False, changing nothing, while auto-hide
    // is off; an expand does nothing while another program is in front.
    virtual bool AutoHide(bool hide, bool animate, int delay);
    // Expands for a command of the person's, whoever the desktop says is in
    // front; false, changing nothing, while auto-hide is off.
    bool ExpandForCommand(int delay);
    // The periodic check; the main frame calls it with false when it is
    // activated, which collapses a collapsed bar again.
    void CheckAutoHide(bool fromTimer);
    // Stops the timer and gives up the bar's message handle.
    virtual void DestroyWindow();

    // The pin's action: flips auto-hide; turning it off expands the bar.
    void ClickPin();
    // The caption's hide button; by default the bar hides.
    virtual void OnHideButton();
    // Shows or hides the bar; showing also expands it. Ends a hold: what
    // is shown or hidden meanwhile is a choice of its own.
    void setVisible(bool visible) override;
    // Hides the bar for a while (the lock, the notification area) and, when
    // released, shows it again if it was shown. What the person chose stays
    // theirs meanwhile: a save keeps it, not the hiding.
    void HoldHidden(bool hold);
    bool IsHeldHidden() const { return m_held; }
    // Shown as the person left it: held hidden, whether it was shown before.
    bool IsShownByChoice() const { return m_held ? m_shownBeforeHold : !isHidden(); }

    void SetProbe(const Probe &probe);
    // The fallback sizes to restore (a derived bar may set its own).
    void SetDefaultSizes(int height, int width);

    bool IsAutoHide() const { return m_autoHide; }
    void SetAutoHide(bool on);
    bool IsCollapsed() const { return m_collapsed; }
    bool IsTimerEnabled() const { return m_timerEnabled; }
    // The check's timer runs now.
    bool IsChecking() const { return m_checking; }
    bool IsPinShown() const { return m_pinShown; }
    bool IsCreating() const { return m_creating; }
    void SetCreating(bool on) { m_creating = on; }
    bool IsKeepOpen() const { return m_keepOpen; }
    void SetKeepOpen(bool on) { m_keepOpen = on; }
    // The visibility a derived bar stored last.
    bool IsStoredVisible() const { return m_visible; }
    void SetStoredVisible(bool on) { m_visible = on; }
    int Ticks() const { return m_ticks; }
    quintptr TimerId() const { return m_timerId; }

    // The dock bar the bar sits in now, and the one of the last change.
    quint32 GetDockSide() const;
    quint32 DockSideAtChange() const { return m_dockSideAtChange; }
    bool IsDockedHorizontally() const;
    bool IsDockedVertically() const;
    // The docked sizes: only the height of the horizontal one and the width
    // of the vertical one count.
    QSize HorizontalDockedSize() const { return m_horzDocked; }
    QSize VerticalDockedSize() const { return m_vertDocked; }
    void SetHorizontalDockedSize(const QSize &size) { m_horzDocked = size; }
    void SetVerticalDockedSize(const QSize &size) { m_vertDocked = size; }
    // The sizes an expand restores.
    int RestoreHeight() const { return m_savedHorz.height(); }
    int RestoreWidth() const { return m_savedVert.width(); }
    // A child of the bar has the keyboard focus.
    bool IsCaptionActive() const;

    CAutoHideCaption *Caption() const { return m_caption; }
    // The colour of a collapsed bar's strip.
    static QColor StripColour(const QPalette &palette);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    // Collapsed: hide the content; expanded: show it. By default the parts
    // of the dock's widget (the widget itself stays, so the strip keeps the
    // bar's whole edge).
    virtual void OnAutoHide(bool collapsed);
    // Before each move of the bar to another dock side (or out of it).
    virtual void UpdateRestoreSize();
    // After each resize of an expanded, docked bar.
    virtual void OnSize(int width, int height);
    QMainWindow *Frame() const;
    // Applies the docked size of the current state to the frame's layout.
    void ApplyDockedSize();

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool PointerInside() const;
    bool Foreground() const;
    bool KeepsCommandKeyboard() const;
    void ChangeFold(bool hide, bool animate, int delay);
    bool MenuTracking() const;
    QWidget *FocusWidget() const;
    void Collapse();
    void Expand();
    bool NeedsCheck() const;
    void FollowCheck();
    void StartTimer(bool start);
    void Redock();
    void NotifyFrame();
    void BringFrameForward();
    void TakeOwnLine();
    void HideKeepingNeighbours();
    void ResizeInLine(int extent, Qt::Orientation orientation);
    bool SharesLine(const QWidget &other, bool sideways) const;

    Probe m_probe;
    QList<QPointer<QWidget>> m_hiddenParts;
    CAutoHideCaption *m_caption = nullptr;
    bool m_autoHide = true;
    bool m_collapsed = false;
    bool m_pinShown = false;
    bool m_pointerInside = false;
    bool m_creating = true;
    bool m_keepOpen = false;
    bool m_visible = false;
    bool m_held = false;
    bool m_shownBeforeHold = false;
    // The bar had a size of its own since it was made.
    bool m_laidOut = false;
    int m_defaultHeight = 180;
    int m_defaultWidth = 200;
    quint32 m_dockSideAtChange = DockNone;
    int m_ticks = 0;
    int m_delay = 1;
    bool m_timerEnabled = false;
    bool m_checking = false;
    QSize m_horzDocked{200, 100};
    QSize m_vertDocked{200, 100};
    QSize m_savedHorz{200, 100};
    QSize m_savedVert{200, 100};
    QSize m_lastHorz{0, 0};
    QSize m_lastVert{0, 0};
    quintptr m_timerId = 0;
};
