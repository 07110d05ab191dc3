#pragma once

#include <QPointer>
#include <QWidget>

// The inside of a web window: the views' area, and the status bar at its
// foot. It places the two by hand. A layout would lay the window, and the
// area that holds the windows, out again at each text and picture of the
// status bar, several times a page; only the bar's showing or hiding
// changes what the window needs.
class CWebFrameClient : public QWidget
{
    Q_OBJECT

public:
    explicit CWebFrameClient(QWidget *parent = nullptr);

    // Both become this widget's children.
    void SetParts(QWidget *viewArea, QWidget *statusBar);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int StatusHeight() const;
    // The size hint, or the minimum one, of the two in a column.
    QSize ColumnHint(QSize (QWidget::*hint)() const) const;
    void Place();

    QPointer<QWidget> m_viewArea;
    QPointer<QWidget> m_statusBar;
    bool m_statusShown = false;
};
