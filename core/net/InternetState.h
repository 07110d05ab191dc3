#pragma once

#include <QString>

// Whether the program works offline (File > Work Offline): one program-wide
// state that every view, the site icons and the engine's requests follow.
// Any thread may read it.
namespace InternetState {

bool IsOffline();
void SetOffline(bool offline);

// Whether an address can be shown without the network. The engine has no
// cache query, so only local addresses (files, the program's own pages,
// data and about: addresses) count; every http, https, ftp or socket address
// needs the network. Longer than 260 characters is never available.
bool IsAvailableOffline(const QString &url);
// Whether the scheme reaches the network.
bool IsNetworkScheme(const QString &scheme);

} // namespace InternetState
