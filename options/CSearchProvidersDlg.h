#pragma once

#include "controls/CRDialog.h"
#include "core/stores/feeds/CRSSObject.h"
#include "platform/MessageReceiver.h"

#include <QList>
#include <QPair>

#include <atomic>
#include <memory>

class QPushButton;
class QTreeWidget;

// Lists the search providers the maker's server publishes as a feed (each
// item: the label in its title, the query address in its comments, the site
// in its link) and returns the ones the user selects, in list order. The
// list is fetched over HTTPS with the update server's account.
class CSearchProvidersDlg : public CRDialog, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    enum { IDD = 244, IDC_LIST = 1316 };
    // The setting naming the host (with an optional ":port") of the list.
    static QString ServerSetting() { return QStringLiteral("SearchProviders"); }

    explicit CSearchProvidersDlg(QWidget *parent = nullptr);
    ~CSearchProvidersDlg() override;

    // The address the list is read from: always HTTPS.
    static QString ListServer();
    // An item's engine as plain text: its label and its query address.
    static QPair<QString, QString> EngineOf(const CRSSObject::CItem &item);
    // Starts the fetch; false when it could not start.
    bool StartFetch();
    const QList<CRSSObject::CItem> &Result() const { return m_result; }
    QTreeWidget *List() const { return m_list; }
    bool IsClosing() const { return m_closing->load(); }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

public slots:
    void accept() override;
    void reject() override;

private:
    void OnFeedResult(bool parsed, const CRSSObject::CChannel *channel);

    QTreeWidget *m_list = nullptr;
    // Shared with the fetch, which may outlive the dialog.
    std::shared_ptr<std::atomic<bool>> m_closing;
    CRSSObject::CChannel m_channel;
    QList<CRSSObject::CItem> m_result;
};
