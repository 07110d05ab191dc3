#pragma once

#include <QLineEdit>

// Edit part of the auto-complete combo box: the first plain click after it
// gains the focus, and a double click, select the whole text.
class CTalEditCtrl : public QLineEdit
{
    Q_OBJECT

public:
    explicit CTalEditCtrl(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_firstClick = false;
};
