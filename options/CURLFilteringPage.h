#pragma once

#include "core/options/URLFilteringOptions.h"
#include "options/CSiteListPage.h"

class QCheckBox;

// The URL Filtering options page: the blocked addresses and the filter's two flags.
class CURLFilteringPage : public CSiteListPage
{
    Q_OBJECT

public:
    using Options = URLFilteringOptions;

    enum { IDD = 237, IDC_ICON = 1277, IDC_LIST_LABEL = 1279, IDC_NO_NOTICE = 1321, IDC_FILTER_OFF = 1278 };

    explicit CURLFilteringPage(QWidget *parent = nullptr);

    bool OnApply() override;

private:
    QCheckBox *m_noNotice = nullptr;
    QCheckBox *m_filterOff = nullptr;
};

// Asks for an address to block (the active page's when text is empty and
// useActivePage is set) and appends it to the URL filter; nothing is saved.
// index receives the entry's position, also of one listed already.
bool AddBlockedUrl(QString &text, bool useActivePage, int *index = nullptr, QWidget *parent = nullptr);
