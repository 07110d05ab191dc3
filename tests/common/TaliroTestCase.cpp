#include "tests/common/TaliroTestCase.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// Warnings of the test platform itself, which say nothing about our code.
// Each entry matches the start of the message.
const char *const kHarmless[] = {
    // The offscreen platform plugin has no window manager: it cannot raise,
    // grab, fade, mask or resize windows on request, and says so.
    R"(This plugin does not support (raise\(\)|grabbing the keyboard|setting window opacity|setting window masks|propagateSizeHints\(\)))",
    // The web engine offscreen, without a GPU.
    R"(No suitable graphics backend found)",
};

QRegularExpression UnexpectedWarning()
{
    QStringList harmless;
    for (const char *pattern : kHarmless)
        harmless << QString::fromLatin1(pattern);
    return QRegularExpression(u"^(?!(?:"_qs + harmless.join(u'|') + u"))"_qs);
}
} // namespace

void TaliroTestCase::FailOnUnexpectedWarnings()
{
    static const QRegularExpression unexpected = UnexpectedWarning();
    QTest::failOnWarning(unexpected);
}

void TaliroTestCase::initTestCase_data()
{
    FailOnUnexpectedWarnings();
}

void TaliroTestCase::init()
{
    FailOnUnexpectedWarnings();
}
