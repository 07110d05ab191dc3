#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/WebViewHost.h"

#include <QLineEdit>
#include <QQuickWidget>
#include <QVBoxLayout>
#include <QtTest>

class WebViewHostTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void preparedWindowHoldsAHiddenMarkerOfTheViewsKind();
};

// The window composes textures from its first show, as the engine's view
// needs (whether its native window would be made again shows only on a
// display); the marker takes neither room nor the focus.
void WebViewHostTest::preparedWindowHoldsAHiddenMarkerOfTheViewsKind()
{
    QWidget window;
    WebViewHost::PrepareWindow(&window);
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit;
    layout->addWidget(edit);
    window.resize(320, 240);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QList<QQuickWidget *> markers = window.findChildren<QQuickWidget *>();
    QCOMPARE(markers.size(), 1);
    QVERIFY(markers.first()->isHidden());
    QVERIFY(markers.first()->size().isEmpty());
    QTRY_COMPARE(QApplication::focusWidget(), edit);
}

TALIRO_WEBENGINE_TEST_MAIN(WebViewHostTest)
#include "tst_webviewhost.moc"
