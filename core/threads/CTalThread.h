#pragma once

#include "core/messages/CWinMsg.h"
#include "core/records/ObjectEx.h"
#include "core/threads/CDummyWindow.h"
#include "platform/MessageThread.h"

#include <atomic>

// Base of the long-running service threads: a worker with its own message
// queue, a hidden window as its main window, a worker mailbox, a pump for
// long loops and a stop request by thread message 2039. A service does its
// whole work in InitInstance and returns false; a thread whose InitInstance
// returns true runs its message loop until asked to quit. An exception in a
// window procedure of the thread is written to the error log and the thread
// goes on; one in a thread-message handler is discarded.
class CTalThread : public Platform::MessageThread, public WinMsgCom::CWinMsg
{
public:
    // The key of one entry in a service thread's list: a view id or another window id.
    class Item : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit Item(bool autoDelete = false);
        Item(const Item &other);
        Item &operator=(const Item &other);

        virtual void Copy(const Item &other);
        virtual void Reset();

        void SetId(quintptr id) { m_id = id; }
        quintptr GetId() const { return m_id; }
        bool SameId(const Item &other) const { return m_id == other.m_id; }

    private:
        quintptr m_id = 0;
    };

    CTalThread();
    ~CTalThread() override;

    // Starts the thread and returns once it takes thread messages.
    void CreateThread();
    // On: the object deletes itself once its thread has ended (the default).
    void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

    // On the thread: registers the hidden window under the name and makes it the main window.
    virtual bool CreateDummyWindow(const QString &name);
    void CloseDummyWindow();
    Platform::Hwnd GetMainWnd() const { return m_mainWnd.load(); }

    // On the thread: dispatches what is waiting; false once a quit was requested.
    virtual bool PumpPending();
    virtual void OnStop() {}
    void OnStopRequest();
    bool IsStopRequested() const { return m_stopRequested.load(); }

protected:
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance();
    // The hidden window's procedure.
    virtual Platform::LResult WindowProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    // Thread messages other than the stop request.
    virtual void OnThreadMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    // Logs the exception (shown by the main frame) and answers 0 for the failed message.
    virtual Platform::LResult ProcessWndProcException(std::exception_ptr error, quint32 msg);

private:
    bool initInstance() final;
    int exitInstance() final;
    void threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) final;
    void threadMessageException(std::exception_ptr error, quint32 msg) final;
    void processWindowException(std::exception_ptr error, quint32 msg) final;

    CDummyWindow m_dummy;
    std::atomic<Platform::Hwnd> m_mainWnd = 0;
    std::atomic_bool m_stopRequested = false;
    std::atomic_bool m_autoDelete = true;
};
