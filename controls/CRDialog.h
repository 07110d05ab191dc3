#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

class QSizeGrip;

// Anchor points in percent of the client area; ANCHOR_NONE: no second anchor.
inline const QSize ANCHOR_TOP_LEFT(0, 0);
inline const QSize ANCHOR_TOP_CENTER(50, 0);
inline const QSize ANCHOR_TOP_RIGHT(100, 0);
inline const QSize ANCHOR_MIDDLE_LEFT(0, 50);
inline const QSize ANCHOR_MIDDLE_CENTER(50, 50);
inline const QSize ANCHOR_MIDDLE_RIGHT(100, 50);
inline const QSize ANCHOR_BOTTOM_LEFT(0, 100);
inline const QSize ANCHOR_BOTTOM_CENTER(50, 100);
inline const QSize ANCHOR_BOTTOM_RIGHT(100, 100);
inline const QSize ANCHOR_NONE(-1, -1);

// Dialog base: anchored child controls follow percent points of the client
// area on every resize, a size grip sits in the bottom-right corner, the
// user cannot drag it below its tracking limits, and the placement can be
// kept in the profile.
class CRDialog : public QDialog
{
    Q_OBJECT

public:
    struct Layout
    {
        virtual ~Layout() = default;
        QPointer<QWidget> window;
        bool adjustHScroll = false;
        bool needsRefresh = false;
        QSize topLeft;
        QSize topLeftOffset;
        QSize bottomRight;
        QSize bottomRightOffset;
    };

    explicit CRDialog(QWidget *parent = nullptr);
    ~CRDialog() override;

    // Call after the template controls exist and the dialog has its
    // template size; takes that size as the minimum tracking size.
    virtual bool OnInitDialog();

    QWidget *GetDlgItem(int id) const;
    void AddAnchor(int id, QSize topLeft, QSize bottomRight = ANCHOR_NONE);
    void AddAnchorWnd(QWidget *window, QSize topLeft, QSize bottomRight = ANCHOR_NONE);
    void RemoveAnchor(int id);
    void ArrangeLayout();

    void ShowSizeGrip(bool show);
    bool IsSizeGripShown() const { return m_showGrip; }
    QRect GripRect() const { return m_gripRect; }

    void SetMinTrackSize(const QSize &size);
    void ResetMinTrackSize();
    void SetMaxTrackSize(const QSize &size);
    void ResetMaxTrackSize();
    void SetMaximizedRect(const QRect &rect);
    void ResetMaximizedRect();

    void EnableSaveRestore(const QString &section, const QString &entry);
    void LoadWindowPlacement();
    void SaveWindowPlacement();

    // The six-number placement text of the current window.
    QString PlacementText() const;
    // Applies a placement text; false (nothing changed) unless it holds six
    // numbers describing a non-empty rectangle.
    bool ApplyPlacementText(const QString &text);

    bool IsInitialised() const { return m_initialised; }
    const QList<Layout *> &Anchors() const { return m_anchors; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void UpdateGripRect();
    void ApplyTrackLimits();
    static int Percent(int extent, int percent);

    bool m_showGrip = true;
    bool m_useMaxTrack = false;
    bool m_useMinTrack = true;
    bool m_useMaxRect = false;
    bool m_savePlacement = false;
    bool m_initialised = false;
    QString m_section;
    QString m_entry;
    QSize m_gripSize;
    QRect m_gripRect;
    QSize m_minTrackSize;
    QSize m_maxTrackSize;
    QPoint m_maxPosition;
    QSize m_maxSize;
    QList<Layout *> m_anchors;
    QSizeGrip *m_grip = nullptr;
};
