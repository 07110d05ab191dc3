/*
 * Pins down who frees a record: Release deletes only one built with the self-owning flag, and a
 * copy or assignment takes the value but leaves that flag off. The other tests cover the
 * colon-separated text form of a rectangle and a size whose fixed flag holds off changes until
 * Reset. The tests build their own objects and share no state.
 */
#include "core/records/CTalSize.h"
#include "core/records/ObjectEx.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

using namespace ObjectWrapperEx;

namespace {
// Counts destructions, so a test sees exactly when Release frees a record.
class CountedRecord : public CStringEx
{
public:
    // The counter belongs to the test, because it must be read after the record itself is gone.
    explicit CountedRecord(int *destroyed) : CStringEx(true), m_destroyed(destroyed) {}
    ~CountedRecord() override { ++*m_destroyed; }

private:
    int *m_destroyed;
};
} // namespace

class ObjectExTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void releaseOfOwnedRecordIsHarmless();
    void releaseFreesHandedOverRecordOnce();
    void copiesAreNeverSelfOwning();
    void rectReadsColonFields_data();
    void rectReadsColonFields();
    void rectWriteReadsBack();
    void fixedSizeOnlyResets();
    void typeExCarriesValue();
};

void ObjectExTest::releaseOfOwnedRecordIsHarmless()
{
    // The record lives on the stack, so a Release that ignored the false flag would delete memory
    // that never came from new.
    CStringEx text(false);
    text.SetString(QStringLiteral("kept"));
    text.Release();
    text.Release();
    QCOMPARE(text.GetString(), QStringLiteral("kept"));
}

void ObjectExTest::releaseFreesHandedOverRecordOnce()
{
    int destroyed = 0;
    // Release has to reach the derived destructor through the base pointer; afterwards the pointer
    // is dangling and only the counter may be read.
    ObjectEx *record = new CountedRecord(&destroyed);
    QVERIFY(record->IsAutoDelete());
    record->Release();
    QCOMPARE(destroyed, 1);
}

void ObjectExTest::copiesAreNeverSelfOwning()
{
    CStringEx owned(true);
    owned.SetString(QStringLiteral("abc"));
    const CStringEx copy(owned);
    QVERIFY(!copy.IsAutoDelete());
    QCOMPARE(copy.GetString(), QStringLiteral("abc"));

    CStringEx target(false);
    target = owned;
    QVERIFY(!target.IsAutoDelete());
    QCOMPARE(target.String(), QStringLiteral("abc"));

    ObjectTypeEx typed(true);
    int object = 0;
    typed.SetObject(&object);
    typed.SetType(10);
    const ObjectTypeEx typedCopy(typed);
    QVERIFY(!typedCopy.IsAutoDelete());
    QCOMPARE(typedCopy.GetObject(), static_cast<void *>(&object));
    QCOMPARE(typedCopy.GetType(), 10);
}

void ObjectExTest::rectReadsColonFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ltrb");
    QTest::newRow("four fields") << "10:20:30:40" << QList<int>{10, 20, 30, 40};
    // Blanks around a number are skipped, and a field without digits counts as 0 but keeps its
    // place, so 9 still lands in bottom.
    QTest::newRow("blanks, sign and junk") << " 5 : -7 :x:9" << QList<int>{5, -7, 0, 9};
    QTest::newRow("two fields repeat the last") << "10:20" << QList<int>{10, 20, 20, 20};
    QTest::newRow("trailing colon repeats") << "1:2:" << QList<int>{1, 2, 2, 2};
    QTest::newRow("empty") << "" << QList<int>{0, 0, 0, 0};
    QTest::newRow("digits then letters") << "12px:+3" << QList<int>{12, 3, 3, 3};
}

void ObjectExTest::rectReadsColonFields()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, ltrb);
    // Starting from ones shows that the empty text really writes zeros.
    CRectEx rect(1, 1, 1, 1);
    QVERIFY(rect.Read(text));
    QCOMPARE((QList<int>{rect.left, rect.top, rect.right, rect.bottom}), ltrb);
}

void ObjectExTest::rectWriteReadsBack()
{
    const CRectEx rect(-3, 4, 500, 600);
    QString text;
    QVERIFY(rect.Write(text));
    CRectEx back;
    back.Read(text);
    QCOMPARE((QList<int>{back.left, back.top, back.right, back.bottom}), (QList<int>{-3, 4, 500, 600}));
}

void ObjectExTest::fixedSizeOnlyResets()
{
    CTalSize size(16, 16, true);
    size.Copy(CTalSize(24, 24, false));
    size.SetSize(QSize(21, 21));
    size.SetCx(24);
    size.SetCy(24);
    size = QSize(30, 30);
    QCOMPARE(size.ToSize(), QSize(16, 16));
    size.Reset();
    QCOMPARE(size.ToSize(), QSize(0, 0));

    CTalSize loose(16, 16, false);
    // Assignment takes the 24 by 24 size but not the fixed flag of its source.
    loose = CTalSize(24, 24, true);
    QCOMPARE(loose.ToSize(), QSize(24, 24));
    QVERIFY(!loose.IsFixed());
}

void ObjectExTest::typeExCarriesValue()
{
    auto *handed = new TypeEx<QRect>(QRect(1, 2, 30, 40), true);
    // The copy must be made before Release, which frees the original.
    const TypeEx<QRect> copy(*handed);
    handed->Release();
    QVERIFY(!copy.IsAutoDelete());
    QCOMPARE(copy.value, QRect(1, 2, 30, 40));
}

TALIRO_TEST_GUILESS_MAIN(ObjectExTest)
#include "tst_objectex.moc"
