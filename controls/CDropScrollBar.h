#pragma once

#include <QScrollBar>

class CDropListBox;

// The drop-down's own vertical scroll bar, kept in step with its list.
class CDropScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit CDropScrollBar(QWidget *parent = nullptr);
    void Attach(CDropListBox *list);

private:
    CDropListBox *m_list = nullptr;
};
