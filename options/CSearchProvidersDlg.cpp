/*
 * Fetches a feed of search providers in the background, shows its items as rows and returns the
 * selected items. StartFetch passes the dialog's handle to the fetch, whose answer comes back
 * through messageProc to OnFeedResult; that fills the rows and then asks for their site icons. Row
 * numbers and item numbers must stay equal, because accept maps the selection back by index. A
 * shared closing flag ends the exchange: once set it stops the fetch and makes late answers be
 * ignored. Nothing sets it back, so a dialog object serves one run.
 */
#include "options/CSearchProvidersDlg.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/messages/FeedMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/messages/PostErrorMsg.h"
#include "core/net/UpdateServerAccount.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/feeds/CRSS.h"
#include "core/stores/feeds/FeedText.h"
#include "core/text/TextIds.h"
#include "options/SiteIconRows.h"
#include "platform/Registry.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

CSearchProvidersDlg::CSearchProvidersDlg(QWidget *parent)
    : CRDialog(parent), m_closing(std::make_shared<std::atomic<bool>>(false))
{
    setWindowTitle(GetLangString(Text::SearchProviders));
    DialogTemplate tpl(this);
    tpl.resizeDialog(278, 126);
    m_list = tpl.add(IDC_LIST, new QTreeWidget, QRect(7, 7, 264, 92));
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *buttons = tpl.add(-1, new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel),
                            QRect(156, 104, 115, 16));
    buttons->button(QDialogButtonBox::Ok)->setText(GetLangString(Text::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(GetLangString(Text::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSearchProvidersDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSearchProvidersDlg::reject);
    DialogHelpers::SetWindowFont(this, nullptr);
    AddAnchorWnd(m_list, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchorWnd(buttons, ANCHOR_BOTTOM_RIGHT);
    OnInitDialog();
    // Names where the placement is kept, so it has to come before the load.
    EnableSaveRestore(QStringLiteral("Window\\SearchProvidersDlg"), QStringLiteral("Winpos"));
    LoadWindowPlacement();
    // The handle is what the fetch and the icon requests get as the receiver of their messages.
    createHandle();
}

CSearchProvidersDlg::~CSearchProvidersDlg()
{
    // Covers a dialog destroyed without accept or reject. The fetch may still read the flag
    // afterwards, as it shares ownership of it.
    m_closing->store(true);
}

QString CSearchProvidersDlg::ListServer()
{
    QString host = Platform::Registry::text(UpdateServerAccount::key(), ServerSetting(),
                                            GetLangString(Text::SearchProviderServer));
    // Only a host is taken from the setting: the list is always read over HTTPS.
    if (const qsizetype scheme = host.indexOf(QLatin1String("://")); scheme >= 0)
        host = host.mid(scheme + 3);
    // Cuts everything from the first slash. A setting made of a scheme, a host with port 8080 and
    // a path loses the scheme above and the path here, and the host with its port remains behind
    // the fixed HTTPS prefix.
    return QStringLiteral("https://") + host.section(u'/', 0, 0);
}

namespace {

// The column with the provider's site.
constexpr int LinkColumn = 1;

QString Plain(QString text)
{
    // Markup goes before entities are decoded. In the other order an escaped "&lt;b&gt;" would
    // first become a tag and then be removed, though it was meant as visible text.
    FeedText::StripMarkup(text);
    FeedText::DecodeEntities(text);
    return text;
}

} // namespace

QPair<QString, QString> CSearchProvidersDlg::EngineOf(const CRSSObject::CItem &item)
{
    return {Plain(item.GetTitle()), Plain(item.GetComments())};
}

bool CSearchProvidersDlg::StartFetch()
{
    m_result.clear();
    m_list->clear();
    m_channel.Reset();
    setWindowTitle(GetLangString(Text::SearchProviders) + u' ' + GetLangString(Text::Loading) + QLatin1String("..."));
    // Locked while loading; OnFeedResult unlocks it once the rows are in.
    m_list->setEnabled(false);
    const UpdateServerAccount account = UpdateServerAccount::load();
    auto *fetch = new CRSS(true);
    // Gives the fetch its share of the flag before it starts. The start call takes only a raw
    // pointer, which would dangle if the dialog were destroyed during the fetch.
    fetch->KeepCancelFlag(m_closing);
    if (fetch->StartWithLogin(ListServer(), GetLangString(Text::SearchProviderPath), handle(), CRegistry::GetUserAgent(),
                              m_closing.get(), account.userName, account.password))
        return true;
    // Only a fetch that did not start is released here; a running one is left alone.
    fetch->Release();
    return false;
}

Platform::LResult CSearchProvidersDlg::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg != Message::FeedResult) {
        // Icons that come in after the dialog started closing are dropped.
        return !m_closing->load() && SiteIconRows::Apply(m_list, LinkColumn, msg, wParam, lParam) ? 1 : 0;
    }
    using Message::FeedResult;
    using Message::FeedResultKind;
    // A fetch's result; no subscription comes here.
    switch (Message::CodeOf<FeedResultKind>(wParam)) {
    case FeedResultKind::Parsed:
        OnFeedResult(true, WinMsgCom::AskedOf(FeedResult.With<FeedResultKind::Parsed>(), lParam));
        return 1;
    case FeedResultKind::Failed:
        OnFeedResult(false, WinMsgCom::AskedOf(FeedResult.With<FeedResultKind::Failed>(), lParam));
        return 1;
    default:
        return 0;
    }
}

// The fetch's channel is valid only during the call: the dialog keeps a copy.
void CSearchProvidersDlg::OnFeedResult(bool parsed, const CRSSObject::CChannel *channel)
{
    // An answer may already be waiting when the user closes the dialog, so the flag is tested here
    // as well as in the fetch.
    if (!channel || m_closing->load())
        return;
    if (!parsed) {
        PostErrorMsg(GetLangString(Text::DownloadPrefix) + u'\n' + GetLangString(Text::SearchProviderServer)
                     + QLatin1String("\n\n") + channel->GetErrorText());
        setWindowTitle(GetLangString(Text::SearchProviders) + QLatin1String(" - ") + GetLangString(Text::DownloadPrefix)
                       + u'!');
        return;
    }
    // Copied before the rows are made, so that the rows and accept work from the same items.
    m_channel.Copy(*channel);
    QList<QTreeWidgetItem *> rows;
    for (const CRSSObject::CItem &item : m_channel.GetItems()) {
        // Rows are appended in feed order, one for each item, also when its title or link is
        // empty. Skipping an item or sorting the list would make accept return the wrong
        // providers.
        auto *row = new QTreeWidgetItem(m_list, {Plain(item.GetTitle()), Plain(item.GetLink())});
        row->setIcon(0, QIcon(QStringLiteral(":/gui/pictures/16/text-html.png")));
        rows.append(row);
    }
    // Each provider's site gives its row's icon.
    SiteIconRows::Request(handle(), rows, LinkColumn);
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
    setWindowTitle(GetLangString(Text::SearchProviders));
    m_list->setEnabled(true);
}

void CSearchProvidersDlg::accept()
{
    m_closing->store(true);
    const QList<CRSSObject::CItem> &items = m_channel.GetItems();
    // Walks the rows, not the selection, so the result has list order: clicking row 2 and then row
    // 0 gives items 0 and 2. The second bound keeps the index inside the channel's items.
    for (int row = 0; row < m_list->topLevelItemCount() && row < items.size(); ++row) {
        if (m_list->topLevelItem(row)->isSelected())
            m_result.append(items.at(row));
    }
    // OK without a selection ends as Cancel, so an accepted dialog has at least one item in
    // Result().
    if (m_result.isEmpty()) {
        QDialog::reject();
        return;
    }
    SaveWindowPlacement();
    QDialog::accept();
}

// The fetch stops at its next read and answers nothing.
void CSearchProvidersDlg::reject()
{
    // Set before the dialog ends, so messages handled from here on find it closing.
    m_closing->store(true);
    SaveWindowPlacement();
    QDialog::reject();
}
