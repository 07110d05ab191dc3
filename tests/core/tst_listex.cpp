#include "core/records/ListEx.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <functional>
#include <map>

using namespace STLContainerEx;
using Texts = ListEx<QString>;

namespace {
// A record matched by its key only, the way URL records match by href.
struct Keyed
{
    QString key;
    int payload = 0;
};
struct SameKeyIgnoringCase
{
    bool operator()(const Keyed &a, const Keyed &b) const
    {
        return a.key.compare(b.key, Qt::CaseInsensitive) == 0;
    }
};

// "a b c" -> {a, b, c}; keeps the tables short.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

Texts textsOf(const QStringList &items)
{
    Texts list;
    for (const QString &item : items)
        list.Insert(item, -1);
    return list;
}

QStringList itemsOf(const Texts &list)
{
    return QStringList(list.GetList().begin(), list.GetList().end());
}

QStringList itemsOf(StackEx<QString> &stack)
{
    return QStringList(stack.GetList().begin(), stack.GetList().end());
}
} // namespace

class ListExTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void insertAtIndex_data();
    void insertAtIndex();
    void cursorWalk();
    void cursorRestartsAfterChange();
    void nodeAccess();
    void findReportsIndex_data();
    void findReportsIndex();
    void customEqualityFindsStoredRecord();
    void removeAndUpdateFirstMatchOnly();
    void copyAndAppendAll();
    void stackPopAndPushAll_data();
    void stackPopAndPushAll();
    void revisionGrowsWithEveryChangeOnly_data();
    void revisionGrowsWithEveryChangeOnly();
};

void ListExTest::insertAtIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("inserted");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("-1 appends") << -1 << true << words("a b c x");
    QTest::newRow("0 prepends") << 0 << true << words("x a b c");
    QTest::newRow("middle goes before") << 2 << true << words("a b x c");
    QTest::newRow("count appends") << 3 << true << words("a b c x");
    QTest::newRow("count + 1 fails") << 4 << false << words("a b c");
    QTest::newRow("below -1 fails") << -2 << false << words("a b c");
}

void ListExTest::insertAtIndex()
{
    QFETCH(int, index);
    QFETCH(bool, inserted);
    QFETCH(QStringList, result);
    Texts list = textsOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(list.Insert(QStringLiteral("x"), index), inserted);
    QCOMPARE(itemsOf(list), result);
}

void ListExTest::cursorWalk()
{
    Texts list = textsOf({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    QString value;
    QVERIFY(list.GetFirst(value));
    QCOMPARE(value, QStringLiteral("1"));
    QVERIFY(list.GetNext(value));
    QCOMPARE(value, QStringLiteral("2"));
    QVERIFY(list.GetNext(value));
    QCOMPARE(value, QStringLiteral("3"));
    QVERIFY(!list.GetNext(value));
    QCOMPARE(list.GetCursor(), 3);
    QVERIFY(!list.GetNext(value));
    QCOMPARE(list.GetCursor(), 3);

    QVERIFY(list.GetLast(value));
    QCOMPARE(value, QStringLiteral("3"));
    QCOMPARE(list.GetCursor(), 2);

    Texts empty;
    QVERIFY(!empty.GetFirst(value));
    QVERIFY(!empty.GetNext(value));
    QVERIFY(empty.GetFirstNode().IsNull());
}

void ListExTest::cursorRestartsAfterChange()
{
    // The cursor is a position: after an insertion in front, GetNext hands
    // out whatever now stands after that position.
    Texts list = textsOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QString value;
    list.GetFirst(value);
    list.Insert(QStringLiteral("z"), 0);
    QVERIFY(list.GetNext(value));
    QCOMPARE(value, QStringLiteral("a"));
    list.RemoveAt(0);
    QVERIFY(list.GetNext(value));
    QCOMPARE(value, QStringLiteral("c"));
}

void ListExTest::nodeAccess()
{
    Texts list = textsOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    Texts other = textsOf({QStringLiteral("a")});

    QCOMPARE(list.IndexOfNode(list.FindNode(QStringLiteral("c"))), 2);
    QCOMPARE(list.IndexOfNode(other.GetFirstNode()), 0);
    QVERIFY(!list.RemoveNode(other.GetFirstNode()));
    QVERIFY(list.GetNodeAt(unsigned(-1)).IsNull());
    QVERIFY(list.GetNodeAt(3).IsNull());
    QString value;
    QVERIFY(!list.GetAt(value, unsigned(-1)));
    QVERIFY(list.GetAt(value, 1));
    QCOMPARE(value, QStringLiteral("b"));

    const auto end = list.GetEndNode();
    QVERIFY(!end.IsNull());
    QCOMPARE(list.GetNodeValue(end), nullptr);
    QVERIFY(list.RemoveNode(end));
    QCOMPARE(list.GetCount(), 3);

    QVERIFY(list.InsertBefore(QStringLiteral("x"), list.FindNode(QStringLiteral("b"))));
    QVERIFY(list.InsertBefore(QStringLiteral("y"), {}));
    QCOMPARE(itemsOf(list), words("a x b c y"));
    QVERIFY(list.RemoveAt(1));
    QVERIFY(!list.RemoveAt(-1));
    QCOMPARE(itemsOf(list), words("a b c y"));
    QVERIFY(!Texts().RemoveNode(end));
}

void ListExTest::findReportsIndex_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("index");
    QTest::newRow("empty leaves index") << words("") << "a" << false << 99;
    QTest::newRow("no match gives count") << words("a b") << "c" << false << 2;
    QTest::newRow("first of two equal") << words("a b b") << "b" << true << 1;
    QTest::newRow("case matters for texts") << words("A") << "a" << false << 1;
}

void ListExTest::findReportsIndex()
{
    QFETCH(QStringList, items);
    QFETCH(QString, wanted);
    QFETCH(bool, found);
    QFETCH(int, index);
    Texts list = textsOf(items);
    int at = 99;
    QCOMPARE(list.Find(wanted, at, false), found);
    QCOMPARE(at, index);
}

void ListExTest::customEqualityFindsStoredRecord()
{
    ListEx<Keyed, SameKeyIgnoringCase> list;
    list.Insert({QStringLiteral("http://a/"), 1}, -1);
    list.Insert({QStringLiteral("http://B/"), 2}, -1);
    Keyed wanted{QStringLiteral("HTTP://b/"), 0};
    QVERIFY(list.Find(wanted, true));
    QCOMPARE(wanted.key, QStringLiteral("http://B/"));
    QCOMPARE(wanted.payload, 2);
    QVERIFY(list.Update({QStringLiteral("HTTP://A/"), 7}));
    QCOMPARE(list.GetList().front().payload, 7);
    QVERIFY(list.Remove({QStringLiteral("http://a/"), 0}));
    QCOMPARE(list.GetCount(), 1);
}

void ListExTest::removeAndUpdateFirstMatchOnly()
{
    Texts list = textsOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
    QVERIFY(list.Remove(QStringLiteral("a")));
    QCOMPARE(itemsOf(list), words("b a"));
    QVERIFY(!list.Remove(QStringLiteral("z")));
    QVERIFY(!list.Update(QStringLiteral("z")));
    QVERIFY(!Texts().Remove(QStringLiteral("a")));
}

void ListExTest::copyAndAppendAll()
{
    Texts source = textsOf({QStringLiteral("1"), QStringLiteral("2")});
    Texts target = textsOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QString value;
    target.GetFirst(value);
    target.GetNext(value);
    target = source;
    QCOMPARE(target.GetCursor(), 1);
    QCOMPARE(itemsOf(target), words("1 2"));

    QVERIFY(target.AppendAll(source));
    QCOMPARE(itemsOf(target), words("1 2 1 2"));
    Texts empty;
    QVERIFY(!target.AppendAll(empty));

    auto *handed = new Texts(true);
    handed->Copy(source);
    const Texts copy(*handed);
    handed->Release();
    QVERIFY(!copy.IsAutoDelete());
    QCOMPARE(itemsOf(copy), words("1 2"));
}

void ListExTest::stackPopAndPushAll_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("pushed");
    QTest::addColumn<QStringList>("topDown");
    QTest::newRow("mode 0 reverses onto the top") << 0 << true << words("B A x");
    QTest::newRow("mode 1 keeps order at the bottom") << 1 << true << words("x A B");
    QTest::newRow("other mode changes nothing") << 2 << false << words("x");
}

void ListExTest::stackPopAndPushAll()
{
    QFETCH(int, mode);
    QFETCH(bool, pushed);
    QFETCH(QStringList, topDown);
    StackEx<QString> source;
    source.Push(QStringLiteral("B"));
    source.Push(QStringLiteral("A"));
    StackEx<QString> target;
    target.Push(QStringLiteral("x"));
    QCOMPARE(target.PushAll(source, mode), pushed);
    QCOMPARE(itemsOf(target), topDown);

    QString top;
    QVERIFY(target.Pop(top, true));
    QCOMPARE(top, topDown.first());
    QCOMPARE(target.GetCount(), topDown.size());
    QVERIFY(target.Pop(top, false));
    QCOMPARE(target.GetCount(), topDown.size() - 1);
    target.RemoveAll();
    QVERIFY(!target.Pop(top, true));
    QVERIFY(!target.Drop());
}

// Every road that changes the list, or hands it or an element out for
// change, moves the revision on; reading leaves it.
void ListExTest::revisionGrowsWithEveryChangeOnly_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("grows");
    const char *changes[] = {"insert", "insert before", "remove at", "remove node", "remove", "update",
                             "node value", "list handed out", "assign", "remove all", "copy", "append all"};
    for (const char *road : changes)
        QTest::newRow(road) << QString::fromLatin1(road) << true;
    const char *reads[] = {"walk", "const list", "find", "get at", "find node", "index of node",
                           "update without a match", "remove without a match", "copy of itself"};
    for (const char *road : reads)
        QTest::newRow(road) << QString::fromLatin1(road) << false;
}

void ListExTest::revisionGrowsWithEveryChangeOnly()
{
    QFETCH(QString, road);
    QFETCH(bool, grows);
    Texts list = textsOf(words("a b c"));
    Texts other = textsOf(words("x y"));
    const quint64 before = list.Revision();
    QString value;
    int index = 0;
    const std::map<QString, std::function<void()>> roads = {
        {QStringLiteral("insert"), [&] { list.Insert(QStringLiteral("d"), 1); }},
        {QStringLiteral("insert before"), [&] { list.InsertBefore(QStringLiteral("d"), list.GetFirstNode()); }},
        {QStringLiteral("remove at"), [&] { list.RemoveAt(1); }},
        {QStringLiteral("remove node"), [&] { list.RemoveNode(list.GetLastNode()); }},
        {QStringLiteral("remove"), [&] { list.Remove(QStringLiteral("b")); }},
        {QStringLiteral("update"), [&] { list.Update(QStringLiteral("b")); }},
        {QStringLiteral("node value"), [&] { list.GetNodeValue(list.GetFirstNode())->append(u'!'); }},
        {QStringLiteral("list handed out"), [&] { list.GetList().front().append(u'!'); }},
        {QStringLiteral("assign"), [&] { list.Assign(other.GetList()); }},
        {QStringLiteral("remove all"), [&] { list.RemoveAll(); }},
        {QStringLiteral("copy"), [&] { list = other; }},
        {QStringLiteral("append all"), [&] { list.AppendAll(other); }},
        {QStringLiteral("walk"), [&] {
             for (bool ok = list.GetFirst(value); ok; ok = list.GetNext(value)) {}
             list.GetLast(value);
         }},
        {QStringLiteral("const list"), [&] { value = std::as_const(list).GetList().back(); }},
        {QStringLiteral("find"), [&] {
             value = QStringLiteral("c");
             list.Find(value, index, true);
         }},
        {QStringLiteral("get at"), [&] { list.GetAt(value, 2); }},
        {QStringLiteral("find node"), [&] { list.FindNode(QStringLiteral("b")); }},
        {QStringLiteral("index of node"), [&] { index = list.IndexOfNode(list.GetLastNode()); }},
        {QStringLiteral("update without a match"), [&] { list.Update(QStringLiteral("z")); }},
        {QStringLiteral("remove without a match"), [&] { list.Remove(QStringLiteral("z")); }},
        {QStringLiteral("copy of itself"), [&] {
             Texts &same = list;
             list = same;
         }},
    };
    roads.at(road)();
    QCOMPARE(list.Revision() > before, grows);
    // Each later change moves it on again.
    const quint64 after = list.Revision();
    list.Insert(QStringLiteral("e"), -1);
    QVERIFY(list.Revision() > after);
}

TALIRO_TEST_GUILESS_MAIN(ListExTest)
#include "tst_listex.moc"
