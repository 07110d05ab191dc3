#pragma once

#include "core/net/AddressRecord.h"

#include <QString>

#include <memory>

namespace WinMsgCom {
class TalUrl;
namespace TalProperties {
class FtpLogin;
}
} // namespace WinMsgCom

// Where an address opens. It is decided where a person asks for it (Shift,
// a new-window command, or the active window) and travels with the request.
enum class OpenTarget : quint8 {
    ActiveWindow,
    NewWindow,
};

// "Open this address", as the bars, panels and views ask it of the web
// windows' owner: the text as asked, its kind (decided once by a sender that
// classifies; Unclassified leaves it to the window) and where it opens.
// A favourite with a login carries the login along: as the page to open
// with it, or as the FTP site it logs in to.
struct OpenAddressRequest
{
    OpenAddressRequest() = default;
    OpenAddressRequest(const QString &address, AddressKind addressKind, OpenTarget where)
        : text(address), kind(addressKind), target(where)
    {
    }

    QString text;
    AddressKind kind = AddressKind::Unclassified;
    OpenTarget target = OpenTarget::ActiveWindow;
    // The page with its login, opened as it is in a new window; text is its address.
    std::shared_ptr<const WinMsgCom::TalUrl> page;
    // The site's login; its own new-window choice says where it opens, text is its host.
    std::shared_ptr<const WinMsgCom::TalProperties::FtpLogin> ftpSite;

    static OpenTarget TargetOf(bool newWindow) { return newWindow ? OpenTarget::NewWindow : OpenTarget::ActiveWindow; }

    friend bool operator==(const OpenAddressRequest &, const OpenAddressRequest &) = default;
};
