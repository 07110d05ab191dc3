/*
 * Logs the messages sent to its handle in order of arrival, for a test to count or search
 * afterwards.
 */
#pragma once

#include "platform/MessageReceiver.h"

#include <QList>

#include <algorithm>

// Stands in for a window the code under test talks to: keeps every message
// that reaches it and answers 1.
class MessageRecorder : public Platform::MessageReceiver
{
public:
    struct Received
    {
        quint32 msg;
        Platform::WParam wParam;
        Platform::LParam lParam;
    };

    // The handle exists as long as the object does, so the code under test must not use it after
    // that.
    MessageRecorder() { createHandle(); }
    ~MessageRecorder() override { destroyHandle(); }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        received.append({msg, wParam, lParam});
        return 1;
    }

    int count(quint32 msg) const
    {
        return int(std::count_if(received.cbegin(), received.cend(),
                                 [msg](const Received &m) { return m.msg == msg; }));
    }

    // Both values must belong to the same message; wParam is not compared.
    bool has(quint32 msg, Platform::LParam lParam) const
    {
        return std::any_of(received.cbegin(), received.cend(),
                           [&](const Received &m) { return m.msg == msg && m.lParam == lParam; });
    }

    QList<Received> received;
};
