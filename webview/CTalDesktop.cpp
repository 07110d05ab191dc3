/*
 * Keeps a background colour, a picture and a display type and paints them into the MDI viewport,
 * while a separate page context is told by posted messages to navigate, hide or resize its page.
 * The setters store a value and schedule a repaint, so painting works from the members alone. The
 * constructor applies the profile before the page context exists. Create later publishes the
 * handle, registers the web handle and starts the context, in that order, and the destructor takes
 * these down again, beginning with the context.
 */
#include "webview/CTalDesktop.h"

#include "controls/ControlsProfile.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/program/ErrorLog.h"
#include "core/records/ObjectEx.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "platform/Registry.h"
#include "webview/DesktopGeometry.h"
#include "webview/SysColor.h"
#include "webview/WallpaperLayout.h"

#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <exception>

CTalDesktop::CTalDesktop(QWidget *parent)
    : QMdiArea(parent), m_color(SysColor::ToColor(SysColor::AppWorkspace()))
{
    // The whole area is painted on every paint, so nothing is erased first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setBackground(m_color);
    LoadProfile();
}

CTalDesktop::~CTalDesktop()
{
    // The context was given the viewport in Create, so it stops while the viewport still exists;
    // the QMdiArea base is destroyed only after this body.
    m_thread.Stop();
    if (m_windowId)
        UnregisterWebHandle(GetWebHandle());
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetDesktop, handle());
    destroyHandle();
}

bool CTalDesktop::Create()
{
    const Platform::Hwnd hwnd = createHandle();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetDesktop, hwnd);
    // The id is made once and kept, so a repeated Create reuses it. A non-zero id is also what
    // makes the destructor unregister the web handle.
    if (!m_windowId)
        m_windowId = CRegistry::NewUniqueId();
    CWebHandle desktopHandle(m_windowId, hwnd, hwnd, 0);
    GetWebHandle()->Assign(desktopHandle);
    if (!RegisterWebHandle(&desktopHandle))
        return false;
    return m_thread.Start(desktopHandle, viewport());
}

void CTalDesktop::SetWebpage(const QString &url)
{
    if (!m_thread.IsRunning())
        return;
    WinMsgCom::PostTextToThread(m_thread.threadId(), Message::Desktop::Navigate, 0, CRegistry::ExpandAppDir(url));
}

bool CTalDesktop::SetWallpaper(const QString &file)
{
    // The page is hidden even when the picture then fails to load, which uncovers the previous
    // picture or the bare colour.
    PostToThread(Message::Desktop::HidePage);
    LoadBitmapFile(CRegistry::ExpandAppDir(file));
    Refresh();
    return true;
}

void CTalDesktop::SetBackgroundColor(const QColor &color)
{
    m_color = color;
    setBackground(color);
    PostToThread(Message::Desktop::HidePage);
    Refresh();
}

void CTalDesktop::SetDisplayType(int type)
{
    // Only 0 to 2 pass. A 3 from the profile or a settings record leaves the current type in
    // place.
    if (type < Tiled || type > Stretched)
        return;
    m_displayType = type;
    viewport()->update();
}

void CTalDesktop::ClearWallpaper()
{
    m_wallpaper = QPixmap();
    m_wallpaperFile.clear();
    viewport()->update();
}

void CTalDesktop::LoadProfile()
{
    const QString key = ControlsProfile::key(ProfileSection());
    const Platform::RegistryValue color = Platform::Registry::value(key, QStringLiteral("BackgroundColor"));
    // A value that is not a number is skipped, so the system colour and the centred display set at
    // construction remain.
    if (color.type == Platform::RegistryValue::Number)
        SetBackgroundColor(SysColor::ToColor(color.number));
    const Platform::RegistryValue type = Platform::Registry::value(key, QStringLiteral("DisplayType"));
    if (type.type == Platform::RegistryValue::Number)
        SetDisplayType(int(type.number));
    const QString file = Platform::Registry::text(key, QStringLiteral("Filename"));
    if (!file.isEmpty())
        LoadBitmapFile(CRegistry::ExpandAppDir(file));
}

Platform::LResult CTalDesktop::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg != Message::Desktop::DesktopRect)
        return 0;
    QRect *out = WinMsgCom::AskedOf(Message::Desktop::DesktopRect, lParam);
    // With a non-zero wParam the answer is in viewport coordinates and starts at 0,0; otherwise it
    // is the whole widget in screen coordinates. The result 1 tells the asker that the rectangle
    // was filled in.
    if (!out)
        return 0;
    *out = wParam ? viewport()->rect() : QRect(mapToGlobal(QPoint(0, 0)), size());
    return 1;
}

int CTalDesktop::Invoke(int, int code, void *)
{
    if (code != SizeChanged)
        return 0;
    const QRect area = viewport()->rect();
    auto *record = new ObjectWrapperEx::CRectEx(true);
    record->left = area.left();
    record->top = area.top();
    // The right and bottom edges are exclusive. QRect::right() is left + width - 1, so an area 800
    // wide starting at 0 would give 799 there, while this sum gives 800.
    record->right = area.left() + area.width();
    record->bottom = area.top() + area.height();
    WinMsgCom::PostRecordToThread(m_thread.threadId(), Message::Desktop::PageRect, 0, record);
    return 0;
}

void CTalDesktop::paintEvent(QPaintEvent *)
{
    try {
        QPainter painter(viewport());
        PaintDesktop(painter);
    } catch (const std::exception &error) {
        // A paint must not throw into Qt: the old picture stays, the next paint tries again.
        WriteErrorLog(error, false, QString());
    }
}

void CTalDesktop::contextMenuEvent(QContextMenuEvent *event)
{
    // Climbs from the child under the click towards the viewport; meeting a sub-window on the way
    // means that the click belongs to that window.
    for (const QWidget *under = viewport()->childAt(event->pos()); under && under != viewport();
         under = under->parentWidget()) {
        if (qobject_cast<const QMdiSubWindow *>(under)) {
            event->ignore();
            return;
        }
    }
    event->accept();
    Send(WinMsgCom::TargetMainFrame, Message::MainFrame::ClientMenu, 0, 0, WinMsgCom::ModeSend, 0);
}

void CTalDesktop::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    const QWidget *top = window();
    DesktopGeometry::SetDesktopRect(QRect(mapToGlobal(QPoint(0, 0)), size()), top && top->isMaximized());
    Invoke(0, SizeChanged, nullptr);
    const QSize now = viewport()->size();
    // A default QSize is invalid, so the first resize only records the size, and later ones
    // repaint when it differs.
    const bool changed = m_lastSize.isValid() && m_lastSize != now;
    m_lastSize = now;
    if (changed)
        viewport()->update();
}

bool CTalDesktop::LoadBitmapFile(const QString &file)
{
    if (file.isEmpty())
        return false;
    const QImage picture(file);
    if (picture.isNull())
        return false;
    // Picture and path change together, after decoding has succeeded, so m_wallpaperFile names the
    // picture held.
    m_wallpaper = QPixmap::fromImage(picture);
    m_wallpaperFile = file;
    viewport()->update();
    return true;
}

void CTalDesktop::PostToThread(quint32 msg)
{
    // A zero id means that there is no thread to post to, and the message is dropped.
    if (const Platform::ThreadId id = m_thread.threadId())
        Platform::Messenger::postThreadMessage(id, msg, 0, 0);
}

void CTalDesktop::Refresh()
{
    // The page, when shown, is a child above the paint; hiding it uncovers this.
    viewport()->update();
}

void CTalDesktop::PaintDesktop(QPainter &painter)
{
    const QRect area = viewport()->rect();
    // The viewport is marked as opaque, so every pixel must be painted here, including those that
    // a centred or transparent picture leaves free.
    painter.fillRect(area, m_color);
    if (m_wallpaper.isNull())
        return;
    // One call for all tiles: a tiny picture would otherwise take a draw per tile.
    if (m_displayType == Tiled)
        return painter.drawTiledPixmap(area, m_wallpaper);
    // Stretching copies pixels as they are, without smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect &target : WallpaperLayout::Rects(m_wallpaper.size(), area.size(), m_displayType))
        painter.drawPixmap(target, m_wallpaper);
}

void CTalDesktop::ApplyProperties(const CDesktopProperties::Properties &record)
{
    ClearWallpaper();
    // Must come before SetWebpage: this call posts HidePage, which would hide the new page if it
    // were queued behind Navigate.
    SetBackgroundColor(SysColor::ToColor(record.color));
    if (record.option == CDesktopProperties::Webpage) {
        SetWebpage(record.href);
        return;
    }
    if (record.option != CDesktopProperties::Bitmap)
        return;
    SetDisplayType(record.display);
    // The old picture is already cleared, so a file that cannot be loaded leaves just the colour.
    SetWallpaper(record.href);
}
