/*
 * Tests the contact and mail account records by themselves, then takes the contacts and e-mail
 * panels through creation, activation and deactivation. The record tests fill an object, call one
 * operation on it and read every part that the operation should or should not touch. The panel
 * tests create a panel inside a local host widget and read its tree, which fills on activation and
 * empties on deactivation. initTestCase runs before all of them and prepares the paths and
 * databases they share.
 */
#include "content/contacts/CContactInfo.h"
#include "content/contacts/CContacts.h"
#include "content/contacts/CContactsPanel.h"
#include "content/mail/CEmail.h"
#include "content/mail/CEmailPanel.h"
#include "controls/ReportModel.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QDateTime>
#include <QtTest>

class ContactsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contactResetSetsTimesAndEmptiesAll();
    void nameCopyTakesUserTextsOnly();
    void contactCopyTakesEveryPart();
    void accountDefaultsAndComparison();
    void contactsPanelFillsOnceAndUnloads();
    void emailPanelBuildsFolderTree();

private:
    // Gives the first-column texts of a node's direct children in sibling order, so one comparison
    // checks the number, order and names of the rows. Deeper levels are not visited.
    static QStringList ChildTexts(const CEmail &view, ReportTreeNode *parent);
};

void ContactsTest::initTestCase()
{
    CRegistry::LoadPaths();
    QVERIFY(Databases().InitDatabases());
}

void ContactsTest::contactResetSetsTimesAndEmptiesAll()
{
    // Each part gets at least one value that is not its default, so a part that Reset forgets
    // shows up in the checks below.
    CContactInfo contact;
    contact.Name().SetText(0, QStringLiteral("first"));
    contact.Name().SetMoreText(2, QStringLiteral("more"));
    contact.Name().List().Insert(QStringLiteral("entry"), -1);
    contact.Business().SetMoreText(3, QStringLiteral("business"));
    contact.Personal().SetNumber(7);
    contact.Personal().SetFirstTime(1);
    contact.Personal().SetSecondTime(2);
    contact.Other().List().Insert(QStringLiteral("other"), -1);
    // The clock is read on both sides of Reset because it can tick over between the calls. If
    // before is 100 and after is 101, a time of either 100 or 101 is right.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    contact.Reset();
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    QVERIFY(contact.Name().GetText(0).isEmpty());
    QVERIFY(contact.Name().GetMoreText(2).isEmpty());
    QCOMPARE(contact.Name().List().GetCount(), 0);
    QVERIFY(contact.Business().GetMoreText(3).isEmpty());
    QCOMPARE(contact.Personal().GetNumber(), 0);
    QCOMPARE(contact.Other().List().GetCount(), 0);
    // Reset sets both times to the present, not to zero. The 1 and 2 stored above lie far before
    // the range, so a time left alone fails here.
    for (const qint64 time : {contact.Personal().GetFirstTime(), contact.Personal().GetSecondTime()})
        QVERIFY(time >= before && time <= after);
    // The two times are not zero at this point, yet a reset contact still dumps as nothing.
    QVERIFY(contact.Dump().isEmpty());
}

void ContactsTest::nameCopyTakesUserTextsOnly()
{
    // Source and target hold different values in the same places, so each check tells whether the
    // value was taken over or kept.
    CNameInfo source;
    source.SetText(1, QStringLiteral("user"));
    source.SetMoreText(0, QStringLiteral("source more"));
    source.List().Insert(QStringLiteral("source entry"), -1);
    CNameInfo target;
    target.SetMoreText(0, QStringLiteral("own more"));
    target.List().Insert(QStringLiteral("own entry"), -1);

    // Copy takes the texts of SetText only; the target's "more" texts and its list stay its own.
    // Code that needs those as well has to call CopyAll.
    target.Copy(source);
    QCOMPARE(target.GetText(1), QStringLiteral("user"));
    QCOMPARE(target.GetMoreText(0), QStringLiteral("own more"));
    QString entry;
    QVERIFY(target.List().GetFirst(entry));
    QCOMPARE(entry, QStringLiteral("own entry"));

    target.CopyAll(source);
    QCOMPARE(target.GetMoreText(0), QStringLiteral("source more"));
    QVERIFY(target.List().GetFirst(entry));
    QCOMPARE(entry, QStringLiteral("source entry"));
    // A count of 1 shows that CopyAll replaces the list. Appending would leave "own entry" and
    // "source entry", a count of 2.
    QCOMPARE(target.List().GetCount(), 1);
}

void ContactsTest::contactCopyTakesEveryPart()
{
    // One value goes into each of the five parts, so a part left out of the copy constructor fails
    // its own check.
    CContactInfo source;
    source.Name().SetMoreText(1, QStringLiteral("name"));
    source.Home().SetText(10, QStringLiteral("home"));
    source.Business().SetMoreText(3, QStringLiteral("business"));
    source.Personal().SetFirstTime(42);
    source.Other().SetText(QStringLiteral("other"));
    const CContactInfo copy(source);
    // The copy is a local object, so it must not be marked for automatic deletion.
    QVERIFY(!copy.IsAutoDelete());
    QCOMPARE(copy.Name().GetMoreText(1), QStringLiteral("name"));
    QCOMPARE(copy.Home().GetText(10), QStringLiteral("home"));
    QCOMPARE(copy.Business().GetMoreText(3), QStringLiteral("business"));
    QCOMPARE(copy.Personal().GetFirstTime(), 42);
    QCOMPARE(copy.Other().GetText(), QStringLiteral("other"));
}

void ContactsTest::accountDefaultsAndComparison()
{
    CEmail::CUserAccount account;
    QCOMPARE(account.GetPairNumber(0), 0);
    QCOMPARE(account.GetPairNumber(1), 110);
    // Pair numbers 0 and 2 are both changed before Reset, because Reset treats them differently:
    // number 0 goes back to 0, while number 2 keeps its 9.
    account.SetPairNumber(0, 5);
    account.SetPairNumber(2, 9);
    account.SetName(QStringLiteral("Box"));
    account.SetNumber(3);
    account.Reset();
    QCOMPARE(account.GetPairNumber(0), 0);
    QCOMPARE(account.GetPairNumber(2), 9);
    QVERIFY(account.GetName().isEmpty());
    QCOMPARE(account.GetNumber(), 0);

    CEmail::CUserAccount first;
    first.SetName(QStringLiteral("MAIL"));
    first.SetNumber(1);
    CEmail::CUserAccount second;
    second.SetName(QStringLiteral("mail"));
    second.SetNumber(1);
    // The second argument asks for letter case to count. Without it "MAIL" and "mail" are equal;
    // with it the result is -1, since capital letters have the lower character codes.
    QCOMPARE(first.CompareName(second, false), 0);
    QCOMPARE(first.CompareName(second, true), -1);
    // Equality ignores the case of the name but not the number: 1 against 1 is equal, 1 against 2
    // is not.
    QVERIFY(first == second);
    second.SetNumber(2);
    QVERIFY(!(first == second));
}

void ContactsTest::contactsPanelFillsOnceAndUnloads()
{
    QWidget host;
    host.resize(300, 400);
    CContactsPanel panel;
    QVERIFY(panel.Create(&host, nullptr, QRect(0, 0, 200, 300), 12));
    QCOMPARE(panel.GetLabel(), GetLangString(Text::ContactsPanelLabel));
    // Qt reports a child widget as visible only while its parents are shown, so the host has to be
    // shown before the isVisible check.
    host.show();
    panel.Activate();
    QVERIFY(panel.IsActive());
    QVERIFY(panel.isVisible());
    CContacts *tree = panel.Tree();
    QCOMPARE(tree->topLevelItemCount(), CContacts::PlaceholderCount);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Contacts #0"));
    QCOMPARE(tree->topLevelItem(49)->text(0), QStringLiteral("Contacts #49"));
    // Activating a panel that is already active must not fill the tree a second time; the row
    // count stays the same.
    panel.Activate();
    QCOMPARE(tree->topLevelItemCount(), CContacts::PlaceholderCount);

    panel.Move(QRect(0, 0, 250, 350));
    // The tree takes the whole area of the panel, so it has exactly the size given to Move.
    QCOMPARE(tree->size(), QSize(250, 350));

    panel.Deactivate();
    QVERIFY(!panel.IsActive());
    QCOMPARE(tree->topLevelItemCount(), 0);
    QVERIFY(!tree->IsFilled());
    // Refresh fills the tree again even though the panel was deactivated just before and has not
    // been activated since.
    panel.Refresh();
    QCOMPARE(tree->topLevelItemCount(), CContacts::PlaceholderCount);
    QVERIFY(panel.Show(ITalPanel::HidePanel));
    QVERIFY(!panel.isVisible());
}

QStringList ContactsTest::ChildTexts(const CEmail &view, ReportTreeNode *parent)
{
    // The walk follows nextSibling from firstChild, so a node without children gives an empty
    // list.
    QStringList texts;
    for (ReportTreeNode *child = parent->firstChild; child; child = child->nextSibling)
        texts.append(view.Model().GetItemText(child->item, 0));
    return texts;
}

void ContactsTest::emailPanelBuildsFolderTree()
{
    QWidget host;
    CEmailPanel panel;
    QVERIFY(panel.Create(&host, nullptr, QRect(0, 0, 300, 300), 13));
    QCOMPARE(panel.GetLabel(), GetLangString(Text::EmailPanelLabel));
    // The host is never shown in this test: activation alone fills the tree.
    panel.Activate();
    CEmail *view = panel.View();
    QVERIFY(view->IsFilled());
    // The root has a second child whose text is a single blank, so it counts as a row here. The
    // inner parentheses keep the commas of the braced list from splitting the macro's arguments.
    QCOMPARE(ChildTexts(*view, view->Model().Root()), (QStringList{QStringLiteral("E-Mail"), QStringLiteral(" ")}));
    QCOMPARE(ChildTexts(*view, view->MailRoot()),
             QStringLiteral("My Stuffs,Inbox,Drafts,Outbox,Sent,Trash").split(u','));
    QVERIFY(view->MailRoot()->expanded);
    QVERIFY(view->Inbox()->expanded);
    QVERIFY(!view->Outbox()->expanded);

    QCOMPARE(view->Accounts().GetCount(), CEmail::PlaceholderAccounts);
    // Each account has one row under Inbox and one under Outbox, with the same names in the same
    // order.
    const QStringList inbox = ChildTexts(*view, view->Inbox());
    QCOMPARE(inbox.size(), CEmail::PlaceholderAccounts);
    QCOMPARE(ChildTexts(*view, view->Outbox()), inbox);
    CEmail::CUserAccount account;
    QVERIFY(view->Accounts().GetFirst(account));
    QCOMPARE(account.GetName(), inbox.first());
    // The name ends in the account's own number: for number 3 it has to end in " #3".
    QVERIFY(account.GetName().endsWith(QStringLiteral(" #") + QString::number(account.GetNumber())));
    // The account also leads to its two tree rows, which ties the record to the rows read above.
    // They are read here, before Deactivate empties the tree.
    QCOMPARE(view->Model().GetItemText(account.GetInboxItem()->item, 0), account.GetName());
    QCOMPARE(account.GetOutboxItem()->parent, view->Outbox());

    panel.Deactivate();
    QVERIFY(!view->IsFilled());
    // Deactivation clears the account list together with the tree, so no account is left that
    // refers to a removed row.
    QCOMPARE(view->Accounts().GetCount(), 0);
    QVERIFY(!view->Model().Root()->firstChild);
}

// Registers the test in place of a main function. The moc include after it is needed because the
// Q_OBJECT class is declared in this source file and not in a header.
TALIRO_TEST_MAIN(ContactsTest)
#include "tst_contacts.moc"
