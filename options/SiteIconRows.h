#pragma once

#include "platform/MessageTypes.h"

#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

// Site icons for the rows of a list whose column holds an address: each
// site is asked once of the monitor, from the local site-icon cache only (it
// never downloads), on behalf of the list's owner window; an answer gives
// every row of its site the icon. Rows keep their own picture meanwhile.
namespace SiteIconRows {

void Request(Platform::Hwnd owner, const QList<QTreeWidgetItem *> &rows, int column);
// Takes an answer (Status with SiteIconAnswer); false for any other message.
bool Apply(QTreeWidget *list, int column, quint32 msg, Platform::WParam wParam, Platform::LParam lParam);

} // namespace SiteIconRows
