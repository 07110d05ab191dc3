#pragma once

#include "controls/ITalInterface.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/MessageIds.h"
#include "core/records/ListEx.h"
#include "core/records/TalUrl.h"
#include "core/threads/CTalGC.h"
#include "core/windows/ActiveWindowNotifier.h"
#include "core/windows/IWebWindows.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <map>
#include <vector>

// The owner of the open web windows: the one registry of them, keyed by
// window id, and the one road that opens an address in the active window or
// a new one. It applies the window limit before a window is made and forgets
// windows when they close. It keeps which window is active, as the frames and
// the task bar report it, and tells who follows it. Everything runs on the
// main UI thread (the active id may be read from any); the bars, panels and
// views reach it through IWebWindows. The web windows themselves
// are made by a FrameMaker; without one, every request to make a window fails
// and nothing registers.
class CWebManager : public WinMsgCom::CTalMsg, public ITalInterface, public IWebWindows
{
public:
    using FtpLogin = WinMsgCom::TalProperties::FtpLogin;

    // One registered web window. The registry does not own the window.
    class WebFrame : public ObjectWrapperEx::ObjectEx
    {
    public:
        WebFrame() = default;
        WebFrame(quint32 id, Platform::Hwnd frame, QWidget *window);
        WebFrame(const WebFrame &other);
        WebFrame &operator=(const WebFrame &other);

        virtual void Copy(const WebFrame &other);
        virtual void Reset();

        quint32 GetId() const { return m_id; }
        // The frame's message handle: the target of messages for the whole window.
        Platform::Hwnd GetFrameHwnd() const { return m_frame; }
        // The window the main frame moves when it cascades; null once gone.
        QWidget *GetWindow() const { return m_window; }
        bool IsInUse() const { return m_inUse; }
        void SetInUse(bool inUse) { m_inUse = inUse; }

    private:
        quint32 m_id = 0;
        Platform::Hwnd m_frame = 0;
        QPointer<QWidget> m_window;
        bool m_inUse = false;
    };

    // Makes web windows. Each Create fills `made` and answers true; the
    // registry registers the window afterwards. On failure nothing is left.
    class FrameMaker
    {
    public:
        virtual ~FrameMaker() = default;
        virtual bool CreateFrame(const WinMsgCom::TalUrl &url, WebFrame &made) = 0;
        // Takes over the login record in every case.
        virtual bool CreateFtpFrame(const FtpLogin &login, WebFrame &made) = 0;
        // A window for a page's own new-window request; made once its view exists.
        virtual bool CreateNewWindowFrame(bool requestFlag, WebFrame &made) = 0;
        // The FTP login dialog filled from `fill` (may be null); 1 when the
        // user confirmed a login, which is then copied into `chosen`.
        virtual int ShowFtpLoginDialog(const FtpLogin *fill, FtpLogin &chosen) = 0;
        // Hands the address to a registered window; false when it cannot take it.
        virtual bool NavigateFrame(const WebFrame &frame, const OpenAddressRequest &request) = 0;
    };

    static CWebManager &Instance();

    // The maker is not owned; null takes it away.
    void SetFrameMaker(FrameMaker *maker) { m_maker = maker; }
    FrameMaker *GetFrameMaker() const { return m_maker; }

    int Invoke(int sender, int code, void *data) override;

    // Making windows. Each answers 0 or false when nothing was made.
    quint32 CreateNewWindowFrame(bool requestFlag, int parameter);

    // Registration.
    bool AddFrame(const WebFrame &frame);
    // Forgets the window and fills the collector entry; false when the id is
    // unknown, the main frame no longer knows its view, or entry is null.
    bool RemoveFrame(quint32 id, CTalGC::Object *entry);
    // Closes every window but keptId; the closed ones are listed for the collector.
    bool CloseAllFrames(CTalGC::ObjectList *closed, quint32 keptId);
    int GetFrameCount() const { return int(m_frames.size()); }
    int GetInUseCount() const { return m_inUseCount; }
    // A copy of the entries in ascending id order, safe to walk while windows come and go.
    std::vector<WebFrame> GetFramesSnapshot() const;
    std::vector<quint32> GetFrameIds() const;
    bool FindFrame(quint32 id, WebFrame &out) const;

    // Opening. A request for the active window opens a new one when there is
    // no active window or it cannot take the address.
    bool open(const OpenAddressRequest &request) override;
    bool lookUp(CWebHandle &handle) const override;
    bool windowLimitReached() override;
    quint32 activeWindow() const override;
    void setActiveWindow(quint32 id) override;
    void resetActiveWindow(quint32 id) override { m_active.store(id); }
    ActiveWindowNotifier &activeWindowNotifier() override { return m_activeNotifier; }
    bool OpenUrl(WinMsgCom::TalUrl *url, bool newWindow);
    bool OpenUrlItem(WinMsgCom::TalUrl *url, bool newWindow);
    // kind: how the address is opened when its sender decided it already.
    bool OpenPath(const QString &text, bool newWindow, AddressKind kind = AddressKind::Unclassified);
    // Takes over the login record.
    bool OpenFtpLogin(const FtpLogin &login);
    bool OpenFtpLoginDialog(const FtpLogin *login);
    bool OpenUrlList(const STLContainerEx::ListEx<QString> *addresses);
    bool OpenSessionFile(const QString &path, ITalInterface *notify);
    // An existing file with the session extension: it opens as the windows it lists.
    static bool IsSessionFile(const QString &path);
    // Asks for a session file and opens it; the chosen path, empty when cancelled.
    QString ChooseSessionFile(ITalInterface *notify);
    // The open-address dialog with the typed addresses (the address bar's
    // when none are given); opens what it returns. False when it was not
    // shown (one is open already, or no bars) or was cancelled.
    bool ShowOpenUrlDialog(const QStringList *history);
    bool OpenStartupPages();
    // The start-up option, or the prompt's choice; a session to open comes back in sessionPath.
    static int StartupChoice(QString &sessionPath);
    static QString ChooseStartupSession();

    // The program-wide work-offline state (File > Work Offline).
    static void SetOffline(bool offline);
    static bool IsOffline();

    // Runs pending events of the main thread; false when the loop is quitting.
    bool PumpPending();

    void SaveLists();
    void SaveFtpLogins();

private:
    CWebManager() = default;

    void PublishCounts();
    bool RegisterMade(const WebFrame &made);
    // Navigates the active window with a posted 2029; false when it is gone,
    // and the record is released.
    template<typename R>
    bool PostToActiveWindow(Message::CodedCarrying<R> navigate, std::type_identity_t<R> *record)
    {
        if (LookUpActiveWindow())
            return PostRecord(WinMsgCom::TargetFrame, navigate, record);
        record->Release();
        return false;
    }
    bool LookUpActiveWindow();
    bool NavigateActiveWindow(const OpenAddressRequest &request);
    static void SendToTaskPanel(quint32 msg, Platform::LParam lParam);

    std::map<quint32, WebFrame> m_frames;
    std::atomic<quint32> m_active = 0;
    ActiveWindowNotifier m_activeNotifier;
    WinMsgCom::TalUrl m_workUrl;
    FrameMaker *m_maker = nullptr;
    int m_inUseCount = 0;
    bool m_loginDialogBusy = false;
    bool m_openingSession = false;
};

// True when the windows options limit open windows and the registry already
// holds "max_win" windows: N windows may be open, the (N+1)th is refused.
// Then the limit message (10312 with alternativeText, else 10308) is shown
// once. Kind 1 behaves as kind 0 with the plain text.
bool IsWindowLimitReached(int kind, bool alternativeText);
// The rule alone: whether one more window is refused.
bool IsWindowLimitExceeded(bool limitOn, int maxWindows, int openWindows);
