#pragma once

#include "core/messages/RecordPost.h"
#include "core/messages/SearchMessages.h"
#include "core/messages/SearchPanelPage.h"
#include "tests/common/MessageRecorder.h"

#include <QList>
#include <QString>

// Stands in for the search panel: keeps each page it is handed (the record
// is its to release) and answers new pages with ids from 40 on.
class RecordingSearchPanel : public MessageRecorder
{
public:
    struct Page
    {
        int mode;
        int id;
        QString href;
    };

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        MessageRecorder::messageProc(msg, wParam, lParam);
        if (msg != Message::SearchPanel::AddPage)
            return 1;
        const WinMsgCom::TakenRecord page(Message::SearchPanel::AddPage, lParam);
        const int id = page->id;
        pages.append({int(wParam), id, page->href});
        return id == -1 ? nextId++ : id;
    }

    QList<Page> pages;
    int nextId = 40;
};
