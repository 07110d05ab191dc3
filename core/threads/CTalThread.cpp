/*
 * Connects the message-thread base to the hooks a service overrides. The final overrides near the
 * end forward start, end, messages and exceptions to those virtual methods, adding the steps a
 * service cannot skip: the stop message is handled first, and the hidden window is closed last. A
 * stop request only sets a flag and calls OnStop, so a long loop has to look at the flag itself.
 */
#include "core/threads/CTalThread.h"

#include "core/messages/MessageIds.h"
#include "core/program/ErrorLog.h"

CTalThread::Item::Item(bool autoDelete) : ObjectEx(autoDelete)
{
    Item::Reset();
}

// A copy takes the id but starts with auto-delete off, whatever the source had.
CTalThread::Item::Item(const Item &other) : ObjectEx(false)
{
    Item::Copy(other);
}

CTalThread::Item &CTalThread::Item::operator=(const Item &other)
{
    Copy(other);
    return *this;
}

void CTalThread::Item::Copy(const Item &other)
{
    m_id = other.m_id;
}

void CTalThread::Item::Reset()
{
    m_id = 0;
}

CTalThread::CTalThread()
    : m_dummy([this](quint32 msg, Platform::WParam wParam, Platform::LParam lParam) {
          return WindowProc(msg, wParam, lParam);
      })
{
    // The flag is read when the thread finishes, so SetAutoDelete still counts while it runs.
    connect(this, &QThread::finished, this, [this] {
        if (m_autoDelete.load())
            deleteLater();
    });
}

CTalThread::~CTalThread()
{
    // A derived class's members are already gone here, so one whose thread uses them must end it
    // in its own destructor.
    requestQuit();
    wait();
}

void CTalThread::CreateThread()
{
    startThread();
}

bool CTalThread::CreateDummyWindow(const QString &name)
{
    if (!m_dummy.Create(name))
        return false;
    m_mainWnd = m_dummy.handle();
    setPriority(QThread::NormalPriority);
    return true;
}

void CTalThread::CloseDummyWindow()
{
    // Cleared before the close, so other threads stop getting a handle that is about to die.
    m_mainWnd = 0;
    m_dummy.Close();
}

bool CTalThread::PumpPending()
{
    return pumpPending();
}

void CTalThread::OnStopRequest()
{
    setPriority(QThread::NormalPriority);
    // Set before OnStop, so an override already sees IsStopRequested as true.
    m_stopRequested = true;
    OnStop();
}

int CTalThread::ExitInstance()
{
    return 0;
}

Platform::LResult CTalThread::WindowProc(quint32, Platform::WParam, Platform::LParam)
{
    return 0;
}

void CTalThread::OnThreadMessage(quint32, Platform::WParam, Platform::LParam) {}

Platform::LResult CTalThread::ProcessWndProcException(std::exception_ptr error, quint32)
{
    WriteErrorLog(error, true, QString());
    return 0;
}

bool CTalThread::initInstance()
{
    return InitInstance();
}

int CTalThread::exitInstance()
{
    // Stays 0 when ExitInstance throws.
    int code = 0;
    try {
        code = ExitInstance();
    } catch (...) {
        // The hidden window goes whatever the ending did.
        ProcessWndProcException(std::current_exception(), 0);
    }
    CloseDummyWindow();
    return code;
}

void CTalThread::threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg == Message::Stop) {
        OnStopRequest();
        return;
    }
    OnThreadMessage(msg, wParam, lParam);
}

void CTalThread::threadMessageException(std::exception_ptr error, quint32 msg)
{
    ProcessWndProcException(error, msg);
}

void CTalThread::processWindowException(std::exception_ptr error, quint32 msg)
{
    ProcessWndProcException(error, msg);
}
