#pragma once

#include "core/messages/PanelMessages.h"
#include "core/records/CTalProperties.h"
#include "platform/MessageTypes.h"
#include "webview/IPageContextMenu.h"
#include "webview/PageMenuModel.h"

#include <QObject>

#include <functional>

class CTalWebPage;
class PageEncoder;
class QMenu;
class QWidget;

// The program's own context menu for pages: built from what was clicked
// (PageMenuModel) and drawn as the program's menu (CTalMenu). Saving a
// target, adding a feed or a favourite are done by the program; everything
// else goes to the page.
class CWebPopupMenu : public QObject, public IPageContextMenu
{
    Q_OBJECT

public:
    // The panels the menu hands links to.
    enum Panel : int {
        PanelFileTransfer = 0,
        PanelFavorites = 1,
    };

    // The one menu every view shares.
    static CWebPopupMenu &Instance();

    explicit CWebPopupMenu(QObject *parent = nullptr);
    ~CWebPopupMenu() override;

    bool ShowPageMenu(CTalView *view, const QWebEngineContextMenuRequest &request, const QPoint &globalPos) override;

    // What the engine's request says was clicked, with the page's address
    // and title.
    static PageMenuModel::Context ContextOf(const QWebEngineContextMenuRequest &request, const CTalWebPage *page);
    // The program's menu of those items; each action carries its command as data.
    static QMenu *BuildMenu(const QList<PageMenuModel::Item> &items, QWidget *parent);

    // Carries out a chosen command for the view's page; false when the
    // command is not the menu's or could not run.
    bool RunCommand(CTalView *view, int command, const PageMenuModel::Context &context);

    bool IsTracking() const { return m_tracking; }

    // Chooses from the built menu instead of showing it (tests, scripted
    // runs): answers the command, 0 when dismissed.
    using Chooser = std::function<int(QMenu *menu)>;
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    // Picks where a target is saved, given the proposed file name (empty
    // when the address has none) and the folder to start in: the chosen full
    // path, empty when cancelled. By default the file dialog.
    using SavePathChooser = std::function<QString(const QString &proposedName, const QString &folder)>;
    static void SetSavePathChooser(SavePathChooser chooser);

    static bool AddLinkToFavorites(const WinMsgCom::TalProperties::CTalProperties &properties);
    // Offers the target to the feed subscription instead of a download.
    static bool AddLinkAsFeed(const WinMsgCom::TalProperties::CTalProperties &properties);
    static bool SaveLinkAs(const WinMsgCom::TalProperties::CTalProperties &properties);
    // The folder the page's save dialogs start in: the one a file was last
    // saved to, else the download folder, made on first use.
    static QString SaveFolder();
    static void RememberSaveFolder(const QString &chosenPath);
    // Downloads into the folder when it exists, else asks where; the flag
    // travels with the transfer (open the file when done).
    static bool DownloadToFolder(const QString &url, const QString &folder, bool flag);
    // Asks where to save a download of the address, proposing the page's
    // name for it and the folder chosen last time; empty when cancelled.
    static QString ChooseDownloadPath(const QUrl &url, const QString &suggested);
    // The file name the page gave for the address (a download's suggested
    // name), used by the next DownloadToFolder of that address.
    static void SetSuggestedName(const QString &url, const QString &name);
    // The panel's window; 0 when the panel is unknown or has no window.
    static Platform::Hwnd PanelHwnd(int panel);

signals:
    // A command was chosen from the menu (0 when it was dismissed).
    void commandChosen(int command);

private:
    // The Encoding item's submenu: the encodings of the view's page.
    static void AddEncodingMenu(QMenu *menu, const PageEncoder *encoder);
    static bool ShowProperties(CTalView *view, const PageMenuModel::Context &context,
                               const WinMsgCom::TalProperties::CTalProperties &properties);
    int Track(QMenu *menu, const QPoint &globalPos, QWidget *owner);
    static bool OpenInNewWindow(CTalWebPage *page, const QUrl &url);
    static bool PostTransfer(const WinMsgCom::TalProperties::CTalProperties &properties);
    static QString ChooseSavePath(const QUrl &url, QString &folder, const QString &suggested = QString());
    static void SetChosenTarget(WinMsgCom::TalProperties::CTalProperties &record, const QString &chosen,
                                const QUrl &url);

    bool m_tracking = false;
    Chooser m_chooser;
};
