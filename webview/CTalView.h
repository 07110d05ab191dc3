#pragma once

#include "core/CTalMsg.h"
#include "platform/MessageReceiver.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class CBrowserWnd;
class CTalWebPage;
class QWebEngineNewWindowRequest;

// The base of every window that shows HTML: it hosts one engine view
// (CBrowserWnd) filling its client area, turns the page's events into
// virtual operations that subclasses override, and gives read access to the
// loaded document. Its mailbox's web handle names the view.
class CTalView : public QWidget, public Platform::MessageReceiver, public WinMsgCom::CTalMsg
{
    Q_OBJECT

public:
    static constexpr int MinTextSize = 1;
    static constexpr int MaxTextSize = 5;
    static constexpr int DefaultTextSize = 3;

    explicit CTalView(QWidget *parent = nullptr);
    ~CTalView() override;

    // Makes the view's widget as a child of parent, with its engine view, and
    // its message handle. False when it already exists.
    virtual bool Create(QWidget *parent, quint32 windowId);
    bool IsCreated() const { return m_browser != nullptr; }

    quint32 GetWindowId() const { return m_windowId; }
    CBrowserWnd *Browser() const;
    CTalWebPage *Page() const;

    virtual void Navigate(const QString &address);
    QString GetLocationURL() const;
    // The page's title.
    QString GetLocationName() const;

    // 1..5, shown as the page's zoom; out-of-range sizes are ignored.
    virtual void TextSize(int size);
    int GetTextSize() const { return m_textSize; }
    static int GetGlobalTextSize();
    static void SetGlobalTextSize(int size);
    // Where the program keeps its text size and whether windows keep theirs
    // in step; the application installs its own at start-up, until then the
    // view keeps the values itself.
    struct TextSizeStore {
        int (*get)() = nullptr;
        void (*set)(int) = nullptr;
        bool (*isSynch)() = nullptr;
    };
    static void SetTextSizeStore(const TextSizeStore &store);
    static bool IsSynchText();
    // The zoom factor a text size stands for.
    static qreal ZoomForTextSize(int size);

    // The view's own right-click: true when a menu was shown for it.
    virtual bool OnContextMenu(const QPoint &globalPos);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    // Page events, turned into the view's operations.
    virtual void OnTitleChange(const QString &text);
    virtual void OnStatusTextChange(const QString &text);
    virtual void OnProgressChange(int progress, int progressMax);
    virtual void OnCommandStateChange(int command, bool enable);
    virtual void OnNavigateComplete2(const QString &url);
    virtual void OnDocumentComplete(const QString &url);
    virtual void OnNavigateError(const QString &url, int statusCode, bool *cancel);
    virtual void OnNewWindow(QWebEngineNewWindowRequest &request, bool *cancel);
    virtual void OnWindowClosing();

    void resizeEvent(QResizeEvent *event) override;

private:
    void ConnectPage();

    CBrowserWnd *m_browser = nullptr;
    quint32 m_windowId = 0;
    int m_textSize = DefaultTextSize;
};
