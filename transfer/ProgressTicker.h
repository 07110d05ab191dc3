#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <unordered_map>

// One timer for every running transfer: a timer of their own for each
// would make every start and stop walk the event loop's list of all the
// others, so a panel of many transfers grew with their square.
class ProgressTicker : public QObject
{
    Q_OBJECT

public:
    using Tick = std::function<void()>;

    // The program's ticker, made on first use and owned by the application.
    static ProgressTicker &Instance();

    // Calls the tick at each interval until the key is removed; a key
    // added again replaces its tick.
    void Add(quint32 key, Tick tick);
    // Makes no ticker where there is none (a transfer deleted after the application).
    static void Remove(quint32 key);

private:
    explicit ProgressTicker(QObject *parent);
    void Drop(quint32 key);
    void TickAll();

    QTimer m_timer;
    // Hashed: every start and end of a transfer adds or drops its tick.
    std::unordered_map<quint32, Tick> m_ticks;
};
