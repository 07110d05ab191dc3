#include "content/contacts/CContacts.h"

#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QApplication>
#include <QStyle>

CContacts::CContacts(QWidget *parent) : CTreeCtrl2(parent)
{
    SetUp();
}

QList<QIcon> CContacts::Pictures()
{
    QStyle *style = QApplication::style();
    return {style->standardIcon(QStyle::SP_FileDialogContentsView), style->standardIcon(QStyle::SP_DirIcon),
            style->standardIcon(QStyle::SP_DirOpenIcon), style->standardIcon(QStyle::SP_FileIcon),
            style->standardIcon(QStyle::SP_FileDialogInfoView)};
}

void CContacts::SetUp()
{
    setAttribute(Qt::WA_NoSystemBackground, false);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setMouseTracking(true);
    setFrameShape(QFrame::StyledPanel);
    SetIconImageList(Pictures(), 16, 16);
}

bool CContacts::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    return CreateWidgetPage(*this, parent, owner, rect, panelId);
}

bool CContacts::Show(int showCommand)
{
    const bool wasVisible = isVisible();
    setVisible(showCommand == ShowPanel);
    return wasVisible;
}

QIcon CContacts::GetIcon()
{
    return Pictures().value(0);
}

QString CContacts::GetLabel() const
{
    return GetLangString(Text::ContactsPanelLabel);
}

void CContacts::Activate()
{
    if (m_filled)
        return;
    for (int i = 0; i < PlaceholderCount; ++i) {
        auto *item = new QTreeWidgetItem(this, {QStringLiteral("Contacts #") + QString::number(i)});
        item->setIcon(0, GetIcon());
    }
    m_filled = true;
}

void CContacts::Deactivate()
{
    if (!m_filled)
        return;
    DeleteAllItems();
    m_filled = false;
}

void CContacts::Refresh()
{
    Deactivate();
    Activate();
}
