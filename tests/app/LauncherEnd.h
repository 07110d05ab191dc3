#pragma once

#include "core/messages/MainFrameMessages.h"
#include "core/program/LauncherLink.h"
#include "core/records/ObjectEx.h"
#include "core/windows/TargetWindows.h"
#include "platform/Link.h"
#include "platform/LinkListener.h"
#include "tests/core/FakeWindow.h"

#include <QHash>
#include <QStringList>
#include <QTest>

#include <memory>

// The launcher's end of the link as the browser's link window meets it: a
// listener under the launcher's title that records each command it gets as
// "wParam lParam" and answers it done (or as told), and the notices the
// launcher posts to the browser.
class LauncherEnd
{
public:
    LauncherEnd() : m_listener(LauncherWindowTitle)
    {
        m_listener.setHandler([this](const Platform::LinkMessage &m) -> qint64 {
            m_log.append(QStringLiteral("%1 %2").arg(m.wParam).arg(m.lParam));
            return m_answers.value(m.wParam, 1);
        });
    }

    bool Listen() { return m_listener.listen(); }
    // The reply every later command of that number gets.
    void Answer(quint64 command, qint64 reply) { m_answers.insert(command, reply); }
    // The commands that arrived so far, on the listener's thread.
    QStringList Log() const { return m_log; }

    // The commands that arrived, once a marker command sent after them has
    // come too; the record then starts over.
    QStringList Received()
    {
        SendLauncherCommand(MarkerCommand, 0, false);
        const QString marker = QStringLiteral("%1 0").arg(MarkerCommand);
        if (!QTest::qWaitFor([&] { return m_log.contains(marker); }, 10000))
            qWarning("the launcher's marker did not arrive");
        QStringList result = m_log;
        result.removeAll(marker);
        m_log.clear();
        return result;
    }

    // A notice from the launcher to the browser's link window.
    static bool Post(quint64 command, qint64 argument)
    {
        return Platform::Link::post(BrowserWindowTitle, Platform::LinkMessage{Message::Link::Command, command, argument});
    }

    // A main frame that keeps the addresses it is asked to open (OpenRequest).
    static std::unique_ptr<FakeWindow> PageOpeningFrame(QStringList &opened)
    {
        return std::make_unique<FakeWindow>(
            WinMsgCom::TargetMainFrame, [&opened](quint32 msg, Platform::WParam, Platform::LParam lParam) {
                if (msg != Message::MainFrame::OpenRequest || !lParam)
                    return Platform::LResult(0);
                auto *text = reinterpret_cast<ObjectWrapperEx::CStringEx *>(lParam);
                opened.append(text->GetString());
                text->Release();
                return Platform::LResult(1);
            });
    }

private:
    static constexpr int MarkerCommand = 1034;

    Platform::LinkListener m_listener;
    QStringList m_log;
    QHash<quint64, qint64> m_answers;
};
