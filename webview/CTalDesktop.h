#pragma once

#include "controls/ITalInterface.h"
#include "core/messages/CTalMsg.h"
#include "platform/MessageReceiver.h"
#include "webview/CDesktopProperties.h"
#include "webview/CDesktopThread.h"

#include <QColor>
#include <QMdiArea>
#include <QPixmap>
#include <QString>

// The web desktop: the main window's MDI client. It paints a wallpaper
// picture (tiled, centred or stretched) on its background colour, or lets
// its page cover it. It is the window of target 2 and answers the desktop
// rectangle query; its page context takes the page messages.
class CTalDesktop : public QMdiArea, public Platform::MessageReceiver, public ITalInterface, public WinMsgCom::CTalMsg
{
    Q_OBJECT

public:
    enum Display { Tiled = 0, Centred = 1, Stretched = 2 };
    // Invoke code of a size change.
    static constexpr int SizeChanged = 5;
    // The profile section whose values override the start-up look.
    static QString ProfileSection() { return QStringLiteral("Setting\\Desktop"); }

    explicit CTalDesktop(QWidget *parent = nullptr);
    ~CTalDesktop() override;

    // Publishes the window as the desktop, registers its web handle with the
    // main frame and, when the main frame accepts it, starts the page
    // context with the page hidden. Returns whether the context started.
    bool Create();

    // Shows a web page over the desktop ("<appdir>" expanded). Nothing
    // happens while the page context is not running.
    void SetWebpage(const QString &url);
    // Hides the page and loads the picture; a file that cannot be loaded
    // keeps the previous picture. Always true.
    bool SetWallpaper(const QString &file);
    void SetBackgroundColor(const QColor &color);
    void SetDisplayType(int type);
    void ClearWallpaper();
    // Reads the profile values "BackgroundColor", "DisplayType" and "Filename"
    // (done at construction; nothing in the program writes them).
    void LoadProfile();
    // Shows what a settings record chose: its colour, then its page or its
    // picture with the record's display type.
    void ApplyProperties(const CDesktopProperties::Properties &record);

    QColor BackgroundColor() const { return m_color; }
    int DisplayType() const { return m_displayType; }
    QString WallpaperFile() const { return m_wallpaperFile; }
    bool HasWallpaper() const { return !m_wallpaper.isNull(); }
    quintptr WindowId() const { return m_windowId; }
    CDesktopThread &Thread() { return m_thread; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    int Invoke(int sender, int code, void *data) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A right click on the bare desktop asks the main frame for its
    // client-area menu; clicks that reach it through a window do not.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool LoadBitmapFile(const QString &file);
    void PostToThread(quint32 msg);
    void Refresh();
    void PaintDesktop(QPainter &painter);

    QPixmap m_wallpaper;
    QString m_wallpaperFile;
    QColor m_color;
    int m_displayType = Centred;
    QSize m_lastSize;
    quintptr m_windowId = 0;
    CDesktopThread m_thread;
};
