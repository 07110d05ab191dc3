/*
 * Lets the user edit the toolbar and the busy icons in one modal dialog with two tabs. RunModal
 * stores the owner callback, loads the toolbar's state through Open and then enters the dialog
 * loop. Two records carry that state: m_parameter is the working copy exchanged with the toolbar
 * page, and m_opened is the state a cancel returns to. OK and Apply share ApplyChanges, which
 * sends the working copy to the toolbar panel; reject sends m_opened instead.
 */
#include "gui/CCustomizeUISheet.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/messages/BarMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CCustomizeBusyIconsDlg.h"
#include "gui/CCustomizeToolbarPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton *AddButton(QDialogButtonBox *box, int id, int textId, QDialogButtonBox::ButtonRole role)
{
    QPushButton *button = box->addButton(GetLangString(textId), role);
    DialogTemplate::setId(button, id);
    return button;
}

} // namespace

CCustomizeUISheet::CCustomizeUISheet(IAnimatedIconBar *bar, QWidget *parent) : CRDialog(parent)
{
    DialogHelpers::SetWindowFont(this, nullptr);
    setWindowTitle(GetLangString(Text::Customize));
    m_tabs = new QTabWidget(this);
    m_toolbarPage = new CCustomizeToolbarPage(true, m_tabs);
    m_busyPage = new CCustomizeBusyIconsDlg(bar, m_tabs);
    m_tabs->addTab(m_toolbarPage, GetLangString(Text::ToolbarTab));
    m_tabs->addTab(m_busyPage, GetLangString(Text::BusyIcons));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = AddButton(buttons, OkButton, Text::Ok, QDialogButtonBox::AcceptRole);
    AddButton(buttons, CancelButton, Text::Cancel, QDialogButtonBox::RejectRole);
    m_apply = AddButton(buttons, ApplyButton, Text::Apply, QDialogButtonBox::ApplyRole);
    // The program has no help pages to open.
    AddButton(buttons, HelpButton, Text::HelpButton, QDialogButtonBox::HelpRole)->setEnabled(false);
    ok->setDefault(true);
    m_apply->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCustomizeUISheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCustomizeUISheet::reject);
    // The button greys out only after a successful apply; when the toolbar page refuses, the edits
    // are still pending and Apply stays available.
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (ApplyChanges())
            m_apply->setEnabled(false);
    });
    connect(m_toolbarPage, &CCustomizeToolbarPage::modified, m_apply, [this] { m_apply->setEnabled(true); });
    connect(m_busyPage, &CCustomizeBusyIconsDlg::modified, m_apply, [this] { m_apply->setEnabled(true); });
    m_toolbarPage->SetRequest([this](int code, void *data) { return Invoke(code, data); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);
    setWindowIcon(QIcon(QStringLiteral(":/gui/pictures/16/emblem-system.png")));
    resize(620, 520);
}

CCustomizeUISheet::~CCustomizeUISheet() = default;

// The owner is stored before Open, so a request the toolbar page makes while loading would already
// reach it.
int CCustomizeUISheet::RunModal(Owner owner)
{
    m_owner = std::move(owner);
    Open();
    OnInitDialog();
    return exec();
}

// The toolbar panel fills the record with the toolbar's state.
void CCustomizeUISheet::Open()
{
    // Cleared first so that a second run does not start from the last run's choices.
    m_parameter.Reset();
    Ask(WinMsgCom::TargetToolbarPanel, Message::Bars::FillCustomise, 0, m_parameter, WinMsgCom::ModeSend,
        WinMsgCom::DefaultTimeoutMs);
    m_opened = m_parameter;
    m_toolbarPage->Load(m_parameter);
}

int CCustomizeUISheet::Invoke(int code, void *data)
{
    if (code == ShowToolbarPage) {
        m_tabs->setCurrentWidget(m_toolbarPage);
        return 0;
    }
    return m_owner ? m_owner(code, data) : 1;
}

bool CCustomizeUISheet::ApplyChanges()
{
    // The toolbar page goes first because it can refuse: at that point neither the toolbar panel
    // nor the busy-icons page has been told to apply.
    if (!m_toolbarPage->Apply(m_parameter)) {
        Invoke(ShowToolbarPage, nullptr);
        return false;
    }
    Ask(WinMsgCom::TargetToolbarPanel, Message::Bars::ApplyCustomise.With<Message::Bars::CustomiseChoice::Apply>(),
        m_parameter, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
    m_busyPage->Apply();
    // A later cancel puts the toolbar back to what was applied.
    m_opened = m_parameter;
    return true;
}

void CCustomizeUISheet::accept()
{
    if (ApplyChanges())
        CRDialog::accept();
}

void CCustomizeUISheet::reject()
{
    // Works on m_opened because m_parameter may hold newer choices. If the sheet opened with state
    // A, B was applied and the page was then edited to C, the panel gets B back.
    m_toolbarPage->FillCancel(m_opened);
    Ask(WinMsgCom::TargetToolbarPanel, Message::Bars::ApplyCustomise.With<Message::Bars::CustomiseChoice::Cancel>(),
        m_opened, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
    m_busyPage->Cancel();
    CRDialog::reject();
}
