#pragma once

#include "core/messages/CMsg.h"
#include "core/messages/Carrying.h"
#include "core/messages/CWebStatusOption.h"
#include "core/messages/MessageIds.h"
#include "core/windows/CWebHandle.h"

#include <QString>

#include <memory>

namespace WinMsgCom {

class TalUrl;

// The mailbox of everything that belongs to or talks for a web view: targets
// 11, 12 and 13 are the frame, view and file-view windows of its web handle.
// While the handle is complete nothing is sent once the main frame is gone,
// and a window of the handle that is gone is looked up again (2075).
class CTalMsg : public CMsg
{
public:
    // The start page's name: an address of it shows an empty address bar.
    static const QString StartPageName;

    CTalMsg();
    ~CTalMsg() override;

    // Sends to the frame of another view, found by its id in the main frame's registry.
    virtual Platform::LResult SendToView(quintptr viewId, quint32 msg, Platform::WParam wParam,
                                         Platform::LParam lParam, int mode, int timeoutMs);
    // The same for a message that lends the caller's record (Message::Asking).
    template<typename R>
    Platform::LResult AskView(quintptr viewId, Message::Asking<R> msg, Platform::WParam wParam,
                              std::type_identity_t<R> &asked, int mode, int timeoutMs)
    {
        return SendToView(viewId, msg.id, wParam, reinterpret_cast<Platform::LParam>(&asked), mode, timeoutMs);
    }
    // Posts the record (made with autoDelete) to the toolbar panel (2053):
    // 1 when posted, else -1 and the record is released.
    virtual Platform::LResult SetAddressBarUrl(TalUrl *url);
    virtual void SendPageStatus(const QString &text, const QString &tip, int kind, bool state);
    virtual void SendStatusOption(const QString &text, const QString &tip, int kind, bool state);
    virtual void SendStatusOption2(const QString &text, const QString &tip, int kind, bool state);
    virtual Platform::LResult SendViewType(int kind);

    CWebHandle *GetWebHandle() { return m_webHandle.get(); }
    void CopyWebHandle(CWebHandle &out) const { out.Assign(*m_webHandle); }
    std::unique_ptr<CWebHandle> GetWebHandleCopy() const { return std::make_unique<CWebHandle>(*m_webHandle); }

    // 2073, 2074 and 2075 to the main frame; true exactly when it answers 1.
    bool RegisterWebHandle(CWebHandle *handle);
    bool UnregisterWebHandle(CWebHandle *handle);
    bool QueryWebHandle(CWebHandle *handle);
    bool QueryWebHandleById(quintptr viewId);

protected:
    bool ResolveTarget(int target, Platform::Hwnd *hwnd) override;

private:
    static bool IsHandleTarget(int target);
    bool ResolveHandleTarget(int target, Platform::Hwnd *hwnd);
    bool SendHandleToMainFrame(Message::CodedCarrying<CWebHandle> msg, CWebHandle *handle);
    void SendStatus(Message::CodedCarrying<CWebStatusOption> report, CWebStatusOption *record, const QString &text,
                    const QString &tip, int kind, bool state);

    std::unique_ptr<CWebHandle> m_webHandle;
    std::unique_ptr<CWebStatusOption> m_pageStatus;
    std::unique_ptr<CWebStatusOption> m_statusOption;
    std::unique_ptr<CWebStatusOption> m_statusOption2;
};

} // namespace WinMsgCom
