#include "options/CTalOptionsDlg.h"

#include "core/CDatabaseManager.h"
#include "core/OptionsSaveGate.h"
#include "options/CAutoUpdateOptionsPage.h"
#include "options/CBrowserLockOptionsPage.h"
#include "options/CGeneralOptionsPage.h"
#include "options/CHistoryOptionsPage.h"
#include "options/CWindowsOptionsPage.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace {

bool optionsApplied = false;

std::array<COptionsRecord *, 4> Records()
{
    return {&CGeneralOptionsPage::GetOptions(), &GetHistoryOptions(), &CWindowsOptionsPage::GetOptions(),
            &CBrowserLockOptionsPage::GetOptions()};
}

} // namespace

CTalOptionsDlg::CTalOptionsDlg(QWidget *parent) : QDialog(parent)
{
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTalOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTalOptionsDlg::reject);
}

// A missing section keeps its record's defaults, so every record loads.
bool CTalOptionsDlg::LoadOptions()
{
    for (COptionsRecord *record : Records())
        record->Load();
    return true;
}

bool CTalOptionsDlg::SaveOptions()
{
    if (IsOptionsSaveHeld())
        return false;
    bool saved = true;
    for (COptionsRecord *record : Records())
        saved = record->Save() && saved;
    return saved;
}

void CTalOptionsDlg::CreatePages()
{
    // Each opening starts from the records as they are now.
    while (QWidget *page = m_pages->widget(0)) {
        m_pages->removeTab(0);
        delete page;
    }
    AddPage(new CAutoUpdateOptionsPage);
}

void CTalOptionsDlg::AddPage(QWidget *page)
{
    // A page is laid out by its template, without a layout to tell the sheet
    // its size: its template size is the least the sheet gives it.
    page->setMinimumSize(page->size());
    m_pages->addTab(page, page->windowTitle());
}

void CTalOptionsDlg::OpenAtPage(int page)
{
    m_page = page;
    if (!IsOpen())
        CreatePages();
    show();
}

void CTalOptionsDlg::EndSheet(int code)
{
    if (IsOpen())
        done(code);
}

void CTalOptionsDlg::accept()
{
    for (int i = 0; i < m_pages->count(); ++i) {
        if (auto *autoUpdate = qobject_cast<CAutoUpdateOptionsPage *>(m_pages->widget(i)))
            autoUpdate->OnOK();
    }
    QDialog::accept();
}

void CTalOptionsDlg::done(int code)
{
    QDialog::done(code);
    if (!IsOptionsApplied())
        return;
    SetOptionsApplied(false);
    SaveDatabase(CDatabaseManager::Gui, true);
}

void CTalOptionsDlg::SetOptionsApplied(bool on)
{
    optionsApplied = on;
}

bool CTalOptionsDlg::IsOptionsApplied()
{
    return optionsApplied;
}
