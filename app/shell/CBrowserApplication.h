#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The browser's Qt application: every event passes the global shortcut
// translation first, and an exception that escapes an event handler goes to
// the handler set here instead of through Qt, which cannot carry it. It
// counts how deep the events nest (EventNesting) and runs the work that
// waited for the top level once the outermost handler has returned.
class CBrowserApplication : public QApplication
{
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(std::exception_ptr error)>;

    CBrowserApplication(int &argc, char **argv);

    void SetExceptionHandler(ExceptionHandler handler) { m_handler = std::move(handler); }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    bool Deliver(QObject *receiver, QEvent *event);
    void Run(const std::function<void()> &work);

    ExceptionHandler m_handler;
};
