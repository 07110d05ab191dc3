/*
 * Asks the main frame for the icons of the sites listed in a column and puts the answers on the
 * matching rows. Request posts one list of requests and returns without waiting; Apply is offered
 * the owner window's messages later and finds the rows again by their text, so no row pointer is
 * kept between the two.
 */
#include "options/SiteIconRows.h"

#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/MonitorMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/threads/CTalMonitor.h"
#include "core/windows/TargetWindows.h"
#include "panels/CFavourites.h"

#include <QTreeWidget>

#include <memory>

namespace SiteIconRows {

void Request(Platform::Hwnd owner, const QList<QTreeWidgetItem *> &rows, int column)
{
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    if (!frame || !owner)
        return;
    auto requests = std::make_unique<IconObjectEx::SiteIconList>(true);
    QStringList asked;
    for (const QTreeWidgetItem *row : rows) {
        const QString host = CFavourites::UrlHost(row->text(column));
        // Two rows with addresses on one host lead to one request; rows without a host are left
        // out.
        if (host.isEmpty() || asked.contains(host))
            continue;
        asked.append(host);
        IconObjectEx::SiteIcon request;
        request.SetItem(CRegistry::NewUniqueId());
        request.SetOwnerWnd(owner);
        request.SetUrl(host);
        request.SetDomain(CFavourites::HostDomain(host));
        request.SetCacheOnly(true);
        requests->GetList().push_back(request);
    }
    // The posted message takes over the list through release(), so it must not be used afterwards.
    // An empty list is not posted and is freed here.
    if (!requests->GetList().empty())
        WinMsgCom::PostRecord(frame, Message::MainFrame::RegisterWebHandle.With<Message::MainFrame::ViewRecord::SiteIcons>(), requests.release());
}

// The answer lives only while it is sent.
bool Apply(QTreeWidget *list, int column, quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    using Message::IconAsker::Status;
    if (msg != Status || wParam != Message::WParamOf(Message::StatusKind::SiteIcon) || !lParam)
        return false;
    const IconObjectEx::SiteIcon *answer = WinMsgCom::AskedOf(Status.With<Message::StatusKind::SiteIcon>(), lParam);
    // An answer without a picture is still handled, hence true; the rows keep the icon they have.
    if (!answer->IsLoaded() || !answer->HasIcon())
        return true;
    const bool byDomain = answer->IsKeyByDomain();
    const QString site = byDomain ? answer->GetDomain() : answer->GetUrl();
    // The pixmap has its own copy of the picture, so the rows' icons outlast the answer.
    const QIcon icon(QPixmap::fromImage(answer->GetIcon()));
    // A new picture is no change of the user's.
    const QSignalBlocker block(list);
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        QTreeWidgetItem *row = list->topLevelItem(index);
        const QString host = CFavourites::UrlHost(row->text(column));
        // Request put the bare host in the URL field, so it is compared with the row's host. An
        // answer keyed by domain can match rows of several hosts.
        if (!host.isEmpty() && (byDomain ? CFavourites::HostDomain(host) : host) == site)
            row->setIcon(0, icon);
    }
    return true;
}

} // namespace SiteIconRows
