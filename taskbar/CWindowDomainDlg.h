#pragma once

#include "controls/CRDialog.h"
#include "core/messages/CTalMsg.h"
#include "core/records/TalUrl.h"
#include "platform/MessageReceiver.h"
#include "taskbar/CWebDomainCtrl.h"

#include <QIcon>
#include <QList>

#include <functional>
#include <memory>

class CTalMenu;

// The window list: every open web window in a tree, grouped by domain or
// flat, and buttons that activate, close, minimise, maximise, cascade or
// tile the chosen ones, add their pages to the favourites or save them as
// a session file.
class CWindowDomainDlg : public CRDialog, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    enum { IDD = 176, IDC_TREE = 746, IDC_ACTIVATE = 1097, IDC_CLOSE = 1112, IDC_MINIMIZE = 1119,
           IDC_MAXIMIZE = 1124, IDC_VCASCADE = 1140, IDC_CASCADE = 678, IDC_TILEV = 1133, IDC_TILEH = 677,
           IDC_OPTIONS = 712 };

    // One window of the task bar: its id and its icon's number.
    struct Window
    {
        quintptr id = 0;
        int icon = 0;
    };

    explicit CWindowDomainDlg(QWidget *parent = nullptr);
    ~CWindowDomainDlg() override;

    // Runs the dialog over the windows.
    static int Open(const QList<Window> &windows, const QList<QIcon> &icons, bool groupByDomain,
                    QWidget *parent = nullptr);
    // What the program sets so the list can read each window's state.
    static void SetStateQuery(CWebDomainCtrl::StateQuery query);
    // Whether the web windows' captions are hidden: the program then places
    // them itself and only its own cascade is offered.
    static void SetCaptionsQuery(std::function<bool()> query);
    // The answer of that query, false before it is set; Cascade and Tile are
    // greyed while it is true.
    static bool IsCaptionEnabled();

    // Shown but not run: for a caller that drives it itself.
    void Prepare(const QList<Window> &windows, const QList<QIcon> &icons, bool groupByDomain);
    void FillTree();
    CWebDomainCtrl *Tree() const { return m_tree; }
    QList<Window> Windows() const { return m_windows; }

    void OnCommand(int command);
    void CloseSelectedWindows();
    // The pages of the chosen windows (all when none is chosen), in list order.
    WinMsgCom::TalUrlList CollectUrls();
    void SaveAsSession();
    void accept() override;

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    bool SendToWindow(quint32 msg, quintptr id, Platform::WParam wParam, Platform::LParam lParam);
    void SendToSelected(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    void ArrangeWindows(quint32 msg, Platform::LParam lParam);
    void SelectActiveWindow();
    void ShowOptionsMenu();
    void AddToFavorites();
    int WindowCount();

    CWebDomainCtrl *m_tree = nullptr;
    QList<Window> m_windows;
    bool m_grouped = false;
    WinMsgCom::CTalMsg m_mail;
    std::unique_ptr<CTalMenu> m_optionsMenu;
};
