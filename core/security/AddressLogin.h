#pragma once

#include "core/records/TalLogin.h"

#include <QString>

// A login written into a stored address ("scheme://user:password@host/"):
// the address is stored without its password, which the record's login
// keeps, sealed as every kept login password is, and puts back into the
// address when the record is opened.
namespace AddressLogin {

// The address as it is stored.
QString StoredAddress(const QString &address);
// The login to store beside it: the address's password when the login
// holds none of its own.
WinMsgCom::TalProperties::TalLogin StoredLogin(const WinMsgCom::TalProperties::TalLogin &login,
                                                const QString &address);
// The address to open: with the login's password when it lost its own.
QString AddressToOpen(const WinMsgCom::TalProperties::TalLogin &login, const QString &address);

} // namespace AddressLogin
