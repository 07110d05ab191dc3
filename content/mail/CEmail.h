#pragma once

#include "content/contacts/CUserInfo.h"
#include "controls/CReportCtrl.h"
#include "core/records/ListEx.h"
#include "core/records/ObjectEx.h"
#include "gui/ITalPanel.h"

#include <array>

struct ReportTreeNode;

// The mail-folder view: a side-panel page that shows a placeholder folder
// tree with made-up accounts. It sends, receives and stores nothing.
class CEmail : public CReportCtrl, public ITalPanel
{
    Q_OBJECT

public:
    static constexpr int PlaceholderAccounts = 10;
    enum Picture {
        InboxImage = 10, OutboxImage = 11, DraftsImage = 12, SentImage = 13, TrashImage = 14, AccountImage = 15,
        StuffImage = 16, MailImage = 17, PictureCount = 18
    };

    // A mail account in memory only: the user texts, a name, three pairs of
    // a text and a number, and two more texts.
    class CAccount : public CUserInfo, public ObjectWrapperEx::ObjectEx
    {
    public:
        static constexpr int PairCount = 3;
        // The second pair's default number.
        static constexpr int DefaultSecondNumber = 110;

        explicit CAccount(bool autoDelete = false);
        CAccount(const CAccount &other);
        CAccount &operator=(const CAccount &other);

        using CUserInfo::Copy;
        // The user texts, the name, the pairs and the two texts.
        virtual void Copy(const CAccount &other);
        // Texts empty, the first number 0, the second 110; the third stays.
        void Reset() override;
        virtual void CopyAll(const CAccount &other) { Copy(other); }

        QString GetName() const { return m_name; }
        void SetName(const QString &name) { m_name = name; }
        QString GetPairText(int pair) const { return m_pairTexts.at(pair); }
        void SetPairText(int pair, const QString &text) { m_pairTexts.at(pair) = text; }
        int GetPairNumber(int pair) const { return m_pairNumbers.at(pair); }
        void SetPairNumber(int pair, int number) { m_pairNumbers.at(pair) = number; }
        QString GetMoreText(int index) const { return m_more.at(index); }
        void SetMoreText(int index, const QString &text) { m_more.at(index) = text; }

    private:
        QString m_name;
        std::array<QString, PairCount> m_pairTexts;
        std::array<int, PairCount> m_pairNumbers{0, DefaultSecondNumber, 0};
        std::array<QString, 2> m_more;
    };

    // An account with its number and its places under Inbox and Outbox.
    class CUserAccount : public CAccount
    {
    public:
        explicit CUserAccount(bool autoDelete = false);
        CUserAccount(const CUserAccount &other);
        CUserAccount &operator=(const CUserAccount &other);

        void Reset() override;
        virtual void CopyUser(const CUserAccount &other);
        // Compares the names without regard to case; -1 when `always` is set.
        virtual int CompareName(const CUserAccount &other, bool always) const;
        bool operator==(const CUserAccount &other) const { return m_number == other.m_number; }

        int GetNumber() const { return m_number; }
        void SetNumber(int number) { m_number = number; }
        ReportTreeNode *GetInboxItem() const { return m_inboxItem; }
        void SetInboxItem(ReportTreeNode *item) { m_inboxItem = item; }
        ReportTreeNode *GetOutboxItem() const { return m_outboxItem; }
        void SetOutboxItem(ReportTreeNode *item) { m_outboxItem = item; }

    private:
        int m_number = 0;
        ReportTreeNode *m_inboxItem = nullptr;
        ReportTreeNode *m_outboxItem = nullptr;
    };

    explicit CEmail(QWidget *parent = nullptr);

    bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) override;
    bool Close() override { return true; }
    bool Show(int showCommand) override;
    void Move(const QRect &) override {}
    QIcon GetIcon() override;
    void SetAnimate(bool animate) override { m_animate = animate; }
    QString GetLabel() const override;
    int GetImageIndex() const override { return m_imageIndex; }
    void SetImageIndex(int index) override { m_imageIndex = index; }
    void SetGUIStyle(const GUIStyle &) override {}
    // Fills the view once.
    void Activate() override;
    // Empties a filled view and its account list.
    void Deactivate() override;
    void Refresh() override;
    QWidget *Widget() override { return this; }

    bool IsFilled() const { return m_filled; }
    STLContainerEx::ListEx<CUserAccount> &Accounts() { return m_accounts; }
    ReportTreeNode *MailRoot() const { return m_mailRoot; }
    ReportTreeNode *Inbox() const { return m_inbox; }
    ReportTreeNode *Outbox() const { return m_outbox; }

    static QList<QIcon> Pictures();

private:
    void SetUpColumns();
    ReportTreeNode *AddItem(const QString &text, int image, ReportTreeNode *parent, ReportTreeNode *after);

    STLContainerEx::ListEx<CUserAccount> m_accounts;
    ReportTreeNode *m_mailRoot = nullptr;
    ReportTreeNode *m_inbox = nullptr;
    ReportTreeNode *m_drafts = nullptr;
    ReportTreeNode *m_outbox = nullptr;
    ReportTreeNode *m_sent = nullptr;
    ReportTreeNode *m_trash = nullptr;
    bool m_filled = false;
    int m_imageIndex = 0;
};
