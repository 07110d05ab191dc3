#include "core/security/AddressLogin.h"

#include "platform/UrlPassword.h"

#include <QUrl>

using WinMsgCom::TalProperties::TalLogin;

namespace AddressLogin {

QString StoredAddress(const QString &address)
{
    return Platform::UrlPassword::remove(address);
}

TalLogin StoredLogin(const TalLogin &login, const QString &address)
{
    TalLogin stored(login);
    const QString password = Platform::UrlPassword::of(address);
    if (password.isEmpty() || !login.GetPassword().isEmpty())
        return stored;
    if (stored.GetUsername().isEmpty())
        stored.SetUsername(QUrl(address).userName());
    stored.SetPassword(password);
    stored.SetAnonymous(false);
    stored.SetRemember(true);
    return stored;
}

QString AddressToOpen(const TalLogin &login, const QString &address)
{
    if (login.IsAnonymous())
        return address;
    return Platform::UrlPassword::put(address, login.GetPassword());
}

} // namespace AddressLogin
