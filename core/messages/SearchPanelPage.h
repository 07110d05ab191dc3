#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

// A page the search panel shows for a search engine: sent with
// Message::SearchPanel::AddPage, released by the panel. id is the panel's
// entry id (-1 asks for a new entry).
class SearchPanelPage : public ObjectWrapperEx::ObjectEx
{
public:
    explicit SearchPanelPage(bool autoDelete = false) : ObjectEx(autoDelete) {}

    int id = -1;
    QString kind = QStringLiteral("webview");
    QString label;
    QString href;
};
