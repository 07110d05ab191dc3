#pragma once

#include <QObject>

// The base of every test class: a Qt warning fails the test function it comes
// from, unless it is on the short list of known harmless ones. A test that
// provokes a warning on purpose expects it with QTest::ignoreMessage. A test
// class with its own init() calls TaliroTestCase::init() first.
class TaliroTestCase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Makes the warnings of the running test function fail it; Qt Test forgets
    // this after every test function.
    static void FailOnUnexpectedWarnings();

protected slots:
    // Qt Test calls initTestCase_data() just before initTestCase(), so the
    // policy covers initTestCase() too without hiding a test's own one.
    void initTestCase_data();
    void init();
};
