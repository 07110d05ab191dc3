#pragma once

#include "platform/MessageReceiver.h"

#include <QString>

#include <functional>

// A worker thread's hidden window: a titled receiver with no widget behind
// it, whose messages go to the procedure its thread gives it.
class CDummyWindow : public Platform::MessageReceiver
{
public:
    using Procedure = std::function<Platform::LResult(quint32, Platform::WParam, Platform::LParam)>;

    explicit CDummyWindow(Procedure procedure) : m_procedure(std::move(procedure)) {}

    // Registers the window on the calling thread under the title.
    bool Create(const QString &title);
    void Close();
    bool IsCreated() const { return handle() != 0; }
    const QString &GetTitle() const { return m_title; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    Procedure m_procedure;
    QString m_title;
};
