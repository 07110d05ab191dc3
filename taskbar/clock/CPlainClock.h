#pragma once

#include "taskbar/clock/ITaskBarClock.h"

#include <QPointer>

class QLabel;
class QTimer;

// The clock band used when the program sets no clock maker: the time of day
// as hours and minutes, refreshed every few seconds.
class CPlainClock : public ITaskBarClock
{
public:
    ~CPlainClock() override;

    bool Create(QWidget *parent) override;
    QWidget *Widget() override;
    int ClockWidth() const override;

    static std::unique_ptr<ITaskBarClock> Make();

private:
    void Refresh();

    QPointer<QLabel> m_label;
};
