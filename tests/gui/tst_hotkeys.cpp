/*
 * Checks hot keys from both ends: text such as "ctrl+n" is read into codes and turned into a key
 * sequence, and key presses are turned into global shortcuts. Match decides from the key and
 * modifier states alone whether a press is a shortcut and which two numbers stand for it.
 * TranslateGlobalHotKey does this for a Qt key event and sends the numbers to the window
 * registered as main frame. FrameProbe registers itself as that window, so it has to exist before
 * a key is translated, and the tests wait in the event loop for what it receives.
 */
#include "core/messages/MessageIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CGlobalHotKey.h"
#include "gui/GUIHotKey.h"
#include "gui/GUIitem.h"
#include "gui/VirtualKey.h"
#include "platform/MessageReceiver.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using Kind = CGlobalHotKey::KeyMessage;
// Lets the enum be a column of test data, which QFETCH reads back through QVariant.
Q_DECLARE_METATYPE(CGlobalHotKey::KeyMessage)

namespace {

// The text goes into the attribute without escaping, so it must not hold a quote. A "%" in it is
// fine, because arg does not look again at what it has inserted.
QString HotKeyLine(const QString &text)
{
    return QStringLiteral("<item id=\"1\" hotkey=\"%1\"/>").arg(text);
}

// Stands in for the main frame and keeps what it is sent.
class FrameProbe : public Platform::MessageReceiver
{
public:
    FrameProbe()
    {
        // The handle has to exist before it can be registered as the target.
        createHandle();
        WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, handle());
    }
    // Takes the probe off the target list, so a later test does not send to a window that is gone.
    ~FrameProbe() override { WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, handle()); }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        if (msg == Message::Shortcut) {
            // The shortcut is recorded before the callback runs, so the callback already finds it
            // in the list.
            received.append({wParam, lParam});
            if (onShortcut)
                onShortcut();
        }
        return 0;
    }

    QList<CGlobalHotKey::Shortcut> received;
    // Optional; runs while the shortcut message is being handled, as the real frame's reaction
    // would.
    std::function<void()> onShortcut;
};

// Turns a widget's key presses into global shortcuts first, as the program does.
class ShortcutFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt delivers a press to the QWindow first and then to the widget with the focus; the cast
        // lets only the second one through to be translated. Returning true keeps the press from
        // the widget.
        return event->type() == QEvent::KeyPress && qobject_cast<QWidget *>(watched)
            && TranslateGlobalHotKey(event, true);
    }
};

} // namespace

class HotKeysTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void splitTokens_data();
    void splitTokens();
    void textIsNotWrittenBack();
    void keySequence_data();
    void keySequence();
    void globalShortcut_data();
    void globalShortcut();
    void keyPressPostedToMainFrame();
    void keysQueuedBehindShortcutFollowTheFocus();
};

// Named keys and modifiers are combined in one number, and the character after them is kept apart
// as its lower-case code: "ctrl+n" gives 0x11 and 0x6E.
void HotKeysTest::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");

    QTest::newRow("ctrl+n") << "ctrl+n" << 0x11 << 0x6E;
    QTest::newRow("capitals read lower-cased") << "Ctrl+N" << 0x11 << 0x6E;
    QTest::newRow("ctrl+shift share a code") << "ctrl+shift+n" << 0x11 << 0x6E;
    QTest::newRow("alt") << "alt+x" << 0x2000 << 0x78;
    QTest::newRow("digit") << "ctrl+7" << 0x11 << 0x37;
    QTest::newRow("lone named key") << "f10" << 0x79 << 0;
    // A character counts only after a modifier or named key, so "n" alone gives nothing.
    QTest::newRow("lone character") << "n" << 0 << 0;
    // 0x11 | 0x79 is 0x79 again, so the ctrl is lost and the result equals plain f10.
    QTest::newRow("named keys OR together") << "ctrl+f10" << 0x79 << 0;
    // The "%" is the first single character and ends the reading, so the "n" behind it is never
    // reached and the key stays 0.
    QTest::newRow("character outside the table") << "ctrl+%+n" << 0x11 << 0;
    QTest::newRow("first character ends the reading") << "ctrl+n+alt" << 0x11 << 0x6E;
    QTest::newRow("lone plus") << "+" << 0 << 0;
    QTest::newRow("trailing plus") << "ctrl+" << 0x11 << 0;
    QTest::newRow("no f13") << "f13" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
}

void HotKeysTest::read()
{
    QFETCH(QString, text);
    GUIHotKey hotKey;
    // Start values other than 0 show that Read clears both codes, also for an empty text.
    hotKey.SetModifiers(1);
    hotKey.SetKey(1);
    QVERIFY(hotKey.Read(HotKeyLine(text)));
    QTEST(int(hotKey.GetModifiers()), "modifiers");
    QTEST(int(hotKey.GetKey()), "key");
    QVERIFY(hotKey.GetText().isEmpty());
}

void HotKeysTest::splitTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");

    QTest::newRow("one token") << "f5" << QStringList{QStringLiteral("f5")};
    // The text before the plus is an empty token and is kept; only an empty rest after the last
    // plus is dropped.
    QTest::newRow("lone plus") << "+" << QStringList{QString()};
    QTest::newRow("empty rest dropped") << "a+" << QStringList{QStringLiteral("a")};
    QTest::newRow("empty token kept") << "a++b" << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
}

void HotKeysTest::splitTokens()
{
    QFETCH(QString, text);
    QTEST(GUIHotKey::SplitTokens(text), "tokens");
}

void HotKeysTest::textIsNotWrittenBack()
{
    GUIitem item;
    item.Read(HotKeyLine(QStringLiteral("ctrl+n")));
    QString out;
    item.GetHotKey().Write(out);
    // Write puts out the text, which Read leaves empty, and not the codes.
    QCOMPARE(out, QStringLiteral("hotkey=\"\" "));

    GUIHotKey withText;
    withText.SetText(QStringLiteral("ctrl+n"));
    withText.SetModifiers(0x11);
    const GUIHotKey copy(withText);
    QVERIFY(copy.GetText().isEmpty());
    // Equality looks at the codes and not at the text: the copy has lost its text and still
    // compares equal.
    QCOMPARE(copy, withText);
}

void HotKeysTest::keySequence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sequence");

    QTest::newRow("ctrl letter") << "ctrl+n" << "Ctrl+N";
    QTest::newRow("ctrl alt letter") << "ctrl+alt+n" << "Ctrl+Alt+N";
    QTest::newRow("shift digit") << "shift+1" << "Shift+1";
    QTest::newRow("function key") << "f10" << "F10";
    // Alt is 0x2000, a bit above the key codes, so 0x2000 | 0x73 can be taken apart again into Alt
    // and F4.
    QTest::newRow("alt function key") << "alt+f4" << "Alt+F4";
    QTest::newRow("escape") << "esc" << "Esc";
    QTest::newRow("modifier alone") << "ctrl" << "";
    // Shift is 0x10 and Home 0x24, which combine to 0x34. Neither can be recovered from that, so
    // the sequence is empty.
    QTest::newRow("codes run together") << "shift+home" << "";
    QTest::newRow("named key beside a character") << "home+n" << "";
    QTest::newRow("nothing") << "" << "";
}

void HotKeysTest::keySequence()
{
    QFETCH(QString, text);
    GUIHotKey hotKey;
    hotKey.Read(HotKeyLine(text));
    // The portable form does not depend on the platform or the language of the system.
    QTEST(hotKey.ToKeySequence().toString(QKeySequence::PortableText), "sequence");
}

// With a modifier, wParam is 16 for Shift, 17 for Ctrl or 18 for Alt, and lParam is the key. A key
// alone is itself the wParam, with lParam 0. Rows that are not posted leave both at 0, and these
// are not compared.
void HotKeysTest::globalShortcut_data()
{
    QTest::addColumn<Kind>("message");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<int>("wParam");
    QTest::addColumn<int>("lParam");

    const int F1 = VirtualKey::F1;
    QTest::newRow("F5") << Kind::KeyDown << F1 + 4 << false << false << false << true << 0x74 << 0;
    QTest::newRow("Esc") << Kind::KeyDown << 0x1B << false << false << false << true << 0x1B << 0;
    QTest::newRow("F12 as system key") << Kind::SysKeyDown << F1 + 11 << false << false << false << false << 0 << 0;
    QTest::newRow("plain letter") << Kind::KeyDown << int('A') << false << false << false << false << 0 << 0;
    // Shift is ignored beside Ctrl, so the result is the same as for Ctrl+B.
    QTest::newRow("Ctrl+Shift+B is Ctrl+B") << Kind::KeyDown << int('B') << false << true << true << true << 17 << int('B');
    QTest::newRow("Ctrl+Tab") << Kind::KeyDown << 0x09 << false << true << false << true << 17 << 0x09;
    QTest::newRow("Ctrl+5") << Kind::KeyDown << int('5') << false << true << false << true << 17 << int('5');
    QTest::newRow("Ctrl+6") << Kind::KeyDown << int('6') << false << true << false << false << 0 << 0;
    // A keypad digit keeps its own code, 0x60 + 3, and is not turned into '3'.
    QTest::newRow("Ctrl+keypad 3") << Kind::KeyDown << 0x63 << false << true << false << true << 17 << 0x63;
    QTest::newRow("Ctrl+Up") << Kind::KeyDown << 0x26 << false << true << false << true << 17 << 0x26;
    QTest::newRow("Ctrl+Down") << Kind::KeyDown << 0x28 << false << true << false << true << 17 << 0x28;
    QTest::newRow("Ctrl+F1") << Kind::KeyDown << F1 << false << true << false << false << 0 << 0;
    QTest::newRow("Alt+F") << Kind::SysKeyDown << int('F') << true << false << false << true << 18 << int('F');
    QTest::newRow("Alt+Tab") << Kind::SysKeyDown << 0x09 << true << false << false << false << 0 << 0;
    QTest::newRow("Alt+Left") << Kind::SysKeyDown << 0x25 << true << false << false << true << 18 << 0x25;
    QTest::newRow("Alt+Home") << Kind::SysKeyDown << 0x24 << true << false << false << true << 18 << 0x24;
    QTest::newRow("Alt+Up") << Kind::SysKeyDown << 0x26 << true << false << false << false << 0 << 0;
    QTest::newRow("Ctrl+F") << Kind::KeyDown << int('F') << false << true << false << true << 17 << int('F');
    QTest::newRow("Ctrl+R") << Kind::KeyDown << int('R') << false << true << false << true << 17 << int('R');
    QTest::newRow("Ctrl+C stays the field's") << Kind::KeyDown << int('C') << false << true << false << false << 0
                                              << 0;
    QTest::newRow("Ctrl+Left stays the field's") << Kind::KeyDown << 0x25 << false << true << false << false << 0
                                                 << 0;
    // Ctrl and Alt together match nothing, though Ctrl+B alone would.
    QTest::newRow("Ctrl+Alt+B arrives as key down") << Kind::KeyDown << int('B') << true << true << false << false << 0
                                                    << 0;
    QTest::newRow("Shift+F5") << Kind::KeyDown << F1 + 4 << false << false << true << true << 16 << 0x74;
    QTest::newRow("Shift+F6") << Kind::KeyDown << F1 + 5 << false << false << true << false << 0 << 0;
    QTest::newRow("key up") << Kind::Other << F1 + 4 << false << false << false << false << 0 << 0;
}

void HotKeysTest::globalShortcut()
{
    QFETCH(Kind, message);
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(bool, ctrl);
    QFETCH(bool, shift);
    QFETCH(bool, posted);
    QFETCH(int, wParam);
    QFETCH(int, lParam);
    const auto shortcut = CGlobalHotKey::Match(message, key, alt, ctrl, shift);
    QCOMPARE(shortcut.has_value(), posted);
    // The optional is read only where a shortcut is expected; the comparison above has already
    // made sure that it holds one.
    if (posted)
        QCOMPARE(*shortcut, (CGlobalHotKey::Shortcut{Platform::WParam(wParam), Platform::LParam(lParam)}));
}

void HotKeysTest::keyPressPostedToMainFrame()
{
    FrameProbe frame;
    const QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    const QKeyEvent ctrlAltB(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    const QKeyEvent ctrlKeypad2(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier);

    // With false as second argument even F5 is left alone. This press and Ctrl+Alt+B must add
    // nothing to the two shortcuts counted below.
    QVERIFY(!TranslateGlobalHotKey(&f5, false));

    QVERIFY(!TranslateGlobalHotKey(&ctrlAltB, true));
    QVERIFY(TranslateGlobalHotKey(&f5, true));
    QVERIFY(TranslateGlobalHotKey(&ctrlKeypad2, true));
    QTRY_COMPARE(frame.received.size(), 2);
    QCOMPARE(frame.received.at(0), (CGlobalHotKey::Shortcut{0x74, 0}));
    // The keypad modifier makes Key_2 into 0x62, where the digit of the main row would be 0x32.
    QCOMPARE(frame.received.at(1), (CGlobalHotKey::Shortcut{17, 0x62}));
    // Esc stops the page and still goes on to it.
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // False means that the press goes on to the widget, although the frame gets the shortcut as
    // well.
    QVERIFY(!TranslateGlobalHotKey(&escape, true));
    QTRY_COMPARE(frame.received.size(), 3);
    QCOMPARE(frame.received.at(2), (CGlobalHotKey::Shortcut{0x1B, 0}));
}

// A busy program finds Alt+A and the address typed after it waiting together:
// the letters go to the field Alt+A focuses, not to the page that had the focus.
void HotKeysTest::keysQueuedBehindShortcutFollowTheFocus()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *page = new QLineEdit;
    auto *field = new QLineEdit;
    layout->addWidget(page);
    layout->addWidget(field);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    page->setFocus();
    FrameProbe frame;
    frame.onShortcut = [field] { field->setFocus(Qt::ShortcutFocusReason); };
    ShortcutFilter filter;
    qApp->installEventFilter(&filter);
    // The native window exists only after show. Posting to it, and not to a widget, leaves Qt to
    // choose the receiver by the focus at the moment each key is delivered.
    QWindow *native = window.windowHandle();
    QCoreApplication::postEvent(native, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, QStringLiteral("a")));
    for (const QString &letter : {QStringLiteral("x"), QStringLiteral("y")}) {
        // Qt's letter keys follow each other from Key_A, so 'x' - 'a' = 23 leads to Key_X.
        const int key = Qt::Key_A + (letter.at(0).unicode() - u'a');
        QCoreApplication::postEvent(native, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, letter));
        QCoreApplication::postEvent(native, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, letter));
    }
    // Both letters are already queued when Alt+A is translated. They reach the field only if the
    // frame has handled the shortcut and moved the focus before the next key is delivered.
    QTRY_COMPARE(field->text(), QStringLiteral("xy"));
    qApp->removeEventFilter(&filter);
    QCOMPARE(page->text(), QString());
    // Only Alt+A became a shortcut; the plain letters passed the filter untouched.
    QCOMPARE(frame.received.size(), 1);
}

TALIRO_TEST_MAIN(HotKeysTest)
#include "tst_hotkeys.moc"
