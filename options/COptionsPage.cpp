/*
 * Keeps a page's modified flag; SetModified(true) emits modified() even when the flag was already
 * set, while clearing it is silent.
 */
#include "options/COptionsPage.h"

#include "options/CTalOptionsDlg.h"

#include <QLabel>

COptionsPage::COptionsPage(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(title);
}

void COptionsPage::SetModified(bool on)
{
    m_modified = on;
    if (on)
        emit modified();
}

void COptionsPage::ShowOptionsIcon(QLabel *label, int index)
{
    label->setPixmap(CTalOptionsDlg::GetIcon(index).pixmap(32, 32));
}
