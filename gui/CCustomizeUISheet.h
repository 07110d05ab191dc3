#pragma once

#include "controls/CRDialog.h"
#include "core/messages/CTalMsg.h"
#include "gui/CustomizeToolbarParameter.h"

#include <functional>

class CCustomizeBusyIconsDlg;
class CCustomizeToolbarPage;
class IAnimatedIconBar;
class QPushButton;
class QTabWidget;

// The customisation sheet: the toolbar page and the busy-icons page with
// OK, Cancel, Apply and Help. It takes the toolbar's state from the
// toolbar panel (message 2145) when it opens and hands the page's choices
// back (2146: 1 applied, 2 cancelled); the page's live edits go to the
// owner as requests.
class CCustomizeUISheet : public CRDialog, public WinMsgCom::CTalMsg
{
    Q_OBJECT

public:
    using Owner = std::function<int(int code, void *data)>;
    enum ButtonIds : int { OkButton = 1, CancelButton = 2, ApplyButton = 12321, HelpButton = 9 };
    // Request that brings the toolbar page forward.
    static constexpr int ShowToolbarPage = 2038;

    explicit CCustomizeUISheet(IAnimatedIconBar *bar, QWidget *parent = nullptr);
    ~CCustomizeUISheet() override;

    // Runs the sheet modally with the owner of the page's requests.
    int RunModal(Owner owner);
    // A request of a page; 2038 shows the toolbar page, others go to the owner.
    int Invoke(int code, void *data);

    // OK and Apply: false when the toolbar page refused (it is shown then).
    bool ApplyChanges();
    void accept() override;
    void reject() override;

    CCustomizeToolbarPage *ToolbarPage() const { return m_toolbarPage; }
    CCustomizeBusyIconsDlg *BusyIconsPage() const { return m_busyPage; }
    QTabWidget *Tabs() const { return m_tabs; }
    QPushButton *ApplyButtonWidget() const { return m_apply; }

private:
    void Open();

    QTabWidget *m_tabs = nullptr;
    CCustomizeToolbarPage *m_toolbarPage = nullptr;
    CCustomizeBusyIconsDlg *m_busyPage = nullptr;
    QPushButton *m_apply = nullptr;
    Owner m_owner;
    // The toolbar as it was when the sheet opened, and as the page hands it over.
    CustomizeToolbarParameter m_opened;
    CustomizeToolbarParameter m_parameter;
};
