/*
 * Fills a report tree with mail folders and made-up accounts, and empties it again. Activate first
 * makes the accounts, then the folders, then a node per account under Inbox and Outbox, whose
 * pointers go back into the account list. Deactivate undoes all of this, and m_filled keeps either
 * from running twice in a row. The account classes are plain records whose Copy and Reset work up
 * through their base classes.
 */
#include "content/mail/CEmail.h"

#include "controls/ReportModel.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QStyle>

namespace {

// The made-up address the placeholder accounts are named after.
const char PlaceholderAddress[] = "someone@mail.example";

} // namespace

CEmail::CAccount::CAccount(bool autoDelete) : ObjectEx(autoDelete)
{
    // The class is named because virtual calls in a constructor do not reach a derived class;
    // CUserAccount resets its own part in its own constructor.
    CAccount::Reset();
}

// The copy is made with false whatever the source was made with, so this flag is not inherited.
CEmail::CAccount::CAccount(const CAccount &other) : CUserInfo(other), ObjectEx(false)
{
    CAccount::Copy(other);
}

CEmail::CAccount &CEmail::CAccount::operator=(const CAccount &other)
{
    Copy(other);
    return *this;
}

void CEmail::CAccount::Copy(const CAccount &other)
{
    CUserInfo::Copy(other);
    m_name = other.m_name;
    m_pairTexts = other.m_pairTexts;
    m_pairNumbers = other.m_pairNumbers;
    m_more = other.m_more;
}

void CEmail::CAccount::Reset()
{
    CUserInfo::Reset();
    m_name.clear();
    m_pairTexts.fill(QString());
    // The third number is left alone here: it is 0 from its initializer and keeps a later value
    // through a reset.
    m_pairNumbers[0] = 0;
    m_pairNumbers[1] = DefaultSecondNumber;
    m_more.fill(QString());
}

CEmail::CUserAccount::CUserAccount(bool autoDelete) : CAccount(autoDelete)
{
    CUserAccount::Reset();
}

CEmail::CUserAccount::CUserAccount(const CUserAccount &other) : CAccount(other)
{
    CUserAccount::CopyUser(other);
}

CEmail::CUserAccount &CEmail::CUserAccount::operator=(const CUserAccount &other)
{
    CopyUser(other);
    return *this;
}

void CEmail::CUserAccount::Reset()
{
    CAccount::Reset();
    m_number = 0;
    m_inboxItem = nullptr;
    m_outboxItem = nullptr;
}

void CEmail::CUserAccount::CopyUser(const CUserAccount &other)
{
    // CopyAll brings over the account part through the virtual Copy. The node pointers below are
    // copied as they are, so both accounts then refer to the same tree nodes and neither owns
    // them.
    CopyAll(other);
    m_number = other.m_number;
    m_inboxItem = other.m_inboxItem;
    m_outboxItem = other.m_outboxItem;
}

int CEmail::CUserAccount::CompareName(const CUserAccount &other, bool always) const
{
    if (always)
        return -1;
    return GetName().compare(other.GetName(), Qt::CaseInsensitive);
}

CEmail::CEmail(QWidget *parent) : CReportCtrl(parent, RCS_TREE | RCS_SHOWSELALWAYS | RCS_NOSORT)
{
    SetUpColumns();
}

QList<QIcon> CEmail::Pictures()
{
    QStyle *style = QApplication::style();
    // The named pictures start at 10, so all 18 places are first filled with the file icon and 0
    // to 9 have a picture too.
    QList<QIcon> pictures(PictureCount, style->standardIcon(QStyle::SP_FileIcon));
    pictures[InboxImage] = style->standardIcon(QStyle::SP_ArrowDown);
    pictures[OutboxImage] = style->standardIcon(QStyle::SP_ArrowUp);
    pictures[DraftsImage] = style->standardIcon(QStyle::SP_FileDialogDetailedView);
    pictures[SentImage] = style->standardIcon(QStyle::SP_DialogApplyButton);
    pictures[TrashImage] = style->standardIcon(QStyle::SP_TrashIcon);
    pictures[AccountImage] = style->standardIcon(QStyle::SP_DirIcon);
    pictures[StuffImage] = style->standardIcon(QStyle::SP_DirOpenIcon);
    pictures[MailImage] = style->standardIcon(QStyle::SP_DriveNetIcon);
    return pictures;
}

void CEmail::SetUpColumns()
{
    SetImageList(Pictures(), QSize(16, 16));
    static const struct {
        const char *title;
        int width;
    } columns[] = {{"Mail Items", 200}, {"Attachment", 5}, {"Subject", 100}, {"Recieved", 100}};
    for (int column = 0; column < int(std::size(columns)); ++column) {
        DefineSubItem(QString::fromLatin1(columns[column].title), column, columns[column].width);
        ActivateColumn(column, column);
    }
    setFrameShape(QFrame::StyledPanel);
}

bool CEmail::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    return CreateWidgetPage(*this, parent, owner, rect, panelId);
}

bool CEmail::Show(int showCommand)
{
    // The former state is read before the change, since it is the result. Any command other than
    // ShowPanel hides the view.
    const bool wasVisible = isVisible();
    setVisible(showCommand == ShowPanel);
    return wasVisible;
}

QIcon CEmail::GetIcon()
{
    return Pictures().value(MailImage);
}

QString CEmail::GetLabel() const
{
    return GetLangString(Text::EmailPanelLabel);
}

ReportTreeNode *CEmail::AddItem(const QString &text, int image, ReportTreeNode *parent, ReportTreeNode *after)
{
    return Model().InsertTreeItem(text, image, -1, -1, parent, after);
}

void CEmail::Activate()
{
    if (m_filled)
        return;
    m_filled = true;
    for (int i = 0; i < PlaceholderAccounts; ++i) {
        CUserAccount account;
        // The number is 0 to 99 at random plus the present clock reading in milliseconds, so names
        // differ from one filling to the next. A number of 4217 makes the name end in "#4217".
        account.SetNumber(QRandomGenerator::global()->bounded(100) + int(QDeadlineTimer::current().deadline()));
        account.SetName(QString::fromLatin1(PlaceholderAddress) + QStringLiteral(" #") + QString::number(account.GetNumber()));
        m_accounts.Insert(account, m_accounts.GetCount());
    }
    m_mailRoot = AddItem(QStringLiteral("E-Mail"), MailImage, TVI_ROOT, TVI_LAST);
    AddItem(QStringLiteral(" "), -1, TVI_ROOT, TVI_LAST);
    m_inbox = AddItem(QStringLiteral("Inbox"), InboxImage, m_mailRoot, TVI_LAST);
    m_drafts = AddItem(QStringLiteral("Drafts"), DraftsImage, m_mailRoot, TVI_LAST);
    m_outbox = AddItem(QStringLiteral("Outbox"), OutboxImage, m_mailRoot, TVI_LAST);
    m_sent = AddItem(QStringLiteral("Sent"), SentImage, m_mailRoot, TVI_LAST);
    m_trash = AddItem(QStringLiteral("Trash"), TrashImage, m_mailRoot, TVI_LAST);
    // This needs a second pass because the Inbox and Outbox nodes must exist before accounts can
    // hang below them. GetAt fills a local account, and Update takes the new node pointers back to
    // the list.
    for (int i = 0; i < m_accounts.GetCount(); ++i) {
        CUserAccount account;
        m_accounts.GetAt(account, unsigned(i));
        account.SetInboxItem(AddItem(account.GetName(), AccountImage, m_inbox, TVI_LAST));
        account.SetOutboxItem(AddItem(account.GetName(), AccountImage, m_outbox, TVI_LAST));
        m_accounts.Update(account);
    }
    // Added last but placed first, so it stands above Inbox.
    AddItem(QStringLiteral("My Stuffs"), StuffImage, m_mailRoot, TVI_FIRST);
    Expand(m_mailRoot, 1);
    Expand(m_inbox, 1);
}

void CEmail::Deactivate()
{
    if (!m_filled)
        return;
    Model().DeleteAllItems();
    // The base class must be named: CEmail's own Refresh would call Deactivate again while
    // m_filled is still true, and the two would call each other without end.
    CReportCtrl::Refresh();
    m_accounts.RemoveAll();
    // The nodes are gone, so no pointer to them may remain; the accounts, which held some as well,
    // were removed just before.
    m_mailRoot = m_inbox = m_drafts = m_outbox = m_sent = m_trash = nullptr;
    m_filled = false;
}

// A view that was empty is filled as well, since Deactivate then returns at once and Activate
// runs.
void CEmail::Refresh()
{
    Deactivate();
    Activate();
}
