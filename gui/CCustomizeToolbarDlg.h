#pragma once

#include "controls/CRDialog.h"
#include "gui/CustomizeToolbarParameter.h"

#include <QRect>

#include <functional>

class CCustomizeToolbarPage;

// The toolbar editor as a resizable dialog of its own, with OK, Reset and
// Cancel and without the background picture: its edits go to the owner
// as requests (5-11 as on the sheet's page, 9 after a confirmed Reset).
class CCustomizeToolbarDlg : public CRDialog
{
    Q_OBJECT

public:
    using Owner = std::function<int(int code, void *data)>;
    enum ButtonIds : int { OkButton = 1, ResetButton = 796, CancelButton = 2 };

    explicit CCustomizeToolbarDlg(QWidget *parent = nullptr);

    // Cancel at once without a record.
    int RunModal(Owner owner, const CustomizeToolbarParameter *parameter);
    void Reset();
    void accept() override;
    void reject() override;

    CCustomizeToolbarPage *Page() const { return m_page; }
    // The lists as they stand: 0 the available buttons, 1 the toolbar's.
    const std::list<CustomizeToolbarParameter::ButtonItem> &GetButtonList(int which) const;
    // The labels' check marks as the user left them (after OK).
    const CustomizeToolbarParameter &Result() const { return m_result; }

private:
    void Remember();

    CCustomizeToolbarPage *m_page = nullptr;
    Owner m_owner;
    CustomizeToolbarParameter m_result;
    // Where the dialog was when it last closed.
    static QRect s_lastRect;
};
