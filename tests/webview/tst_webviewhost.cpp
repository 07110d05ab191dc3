#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/WebViewHost.h"

#include <QLineEdit>
#include <QQuickWidget>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtTest>

class WebViewHostTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void preparedWindowHoldsAHiddenMarkerOfTheViewsKind();
    void nextFrameOfTheViewIsTold();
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

// Told once, at the view's next frame; a window that shows no view (its
// hidden marker is none) is told at once that nothing will come.
void WebViewHostTest::nextFrameOfTheViewIsTold()
{
    QWidget empty;
    WebViewHost::PrepareWindow(&empty);
    empty.show();
    QVERIFY(!WebViewHost::AtNextFrame(&empty, &empty, [] {}));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *view = new QWebEngineView;
    layout->addWidget(view);
    window.resize(320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->setHtml(QStringLiteral("<html><body style='background:#fff'>frame</body></html>"));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);

    int told = 0;
    QVERIFY(WebViewHost::AtNextFrame(&window, &window, [&told] { ++told; }));
    QCOMPARE(told, 0);
    view->page()->runJavaScript(QStringLiteral("document.body.style.background = '#0a0'"));
    QTRY_COMPARE_WITH_TIMEOUT(told, 1, 30000);
    view->page()->runJavaScript(QStringLiteral("document.body.style.background = '#00a'"));
    QTest::qWait(300);
    QCOMPARE(told, 1);
}

TALIRO_WEBENGINE_TEST_MAIN(WebViewHostTest)
#include "tst_webviewhost.moc"
