/*
 * A message for the window's handle reaches messageProc, which stores it in calls and then returns
 * what answer gives, or 0 when no answer was set. With a nonzero target the handle is also entered
 * in TargetWindows from construction to destruction; target 0 leaves that table alone.
 */
#pragma once

#include "core/windows/TargetWindows.h"
#include "platform/MessageReceiver.h"

#include <QList>

#include <functional>

// A window for messaging tests: records what reaches it and answers through
// a function; published under a target code for the test's lifetime.
struct FakeWindow : Platform::MessageReceiver
{
    struct Call
    {
        quint32 msg;
        Platform::WParam wParam;
        Platform::LParam lParam;
    };
    using Answer = std::function<Platform::LResult(quint32, Platform::WParam, Platform::LParam)>;

    explicit FakeWindow(int target = 0, Answer answer = {}) : target(target), answer(std::move(answer))
    {
        // The handle has to exist before it can be published on the next lines.
        createHandle();
        if (target)
            WinMsgCom::TargetWindows::Set(target, handle());
    }
    ~FakeWindow() override
    {
        if (target)
            WinMsgCom::TargetWindows::Clear(target, handle());
    }
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        // Recorded before answering, so messages that arrive while answer runs are listed after
        // this one.
        calls.append({msg, wParam, lParam});
        return answer ? answer(msg, wParam, lParam) : 0;
    }
    QList<quint32> messages() const
    {
        QList<quint32> result;
        for (const Call &call : calls)
            result.append(call.msg);
        return result;
    }

    int target;
    Answer answer;
    QList<Call> calls;
};
