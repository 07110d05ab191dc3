#pragma once

#include "core/messages/CMsg.h"
#include "core/messages/PanelMessages.h"
#include "gui/ITalPanel.h"
#include "gui/PanelStatusObj.h"
#include "webview/CWebViewPanel.h"

#include <QPointer>
#include <QWidget>

// A side-panel page that shows a web page: the web panel of the web view,
// as the side panels see a page. Its tab follows the page: the page's
// title and site icon are reported to the owner code (message 2064, 0 with
// the icon, 2 for a new title).
class CWebPagePanel : public QWidget, public ITalPanel
{
    Q_OBJECT

public:
    explicit CWebPagePanel(bool autoDelete = true);
    ~CWebPagePanel() override;

    bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) override;
    bool Close() override;
    bool Show(int showCommand) override;
    void Move(const QRect &rect) override;
    QIcon GetIcon() override { return {}; }
    void SetAnimate(bool animate) override;
    // The page's title while the tab follows it and the page is open.
    QString GetLabel() const override;
    int GetImageIndex() const override { return m_imageIndex; }
    void SetImageIndex(int index) override { m_imageIndex = index; }
    void SetGUIStyle(const GUIStyle &) override {}
    bool OnCommand(int id) override;
    void Activate() override;
    void OpenHref(const QString &href) override;
    void Deactivate() override;
    void Refresh() override { Activate(); }
    QWidget *Widget() override { return this; }

    // The address the page shows now; empty without a page.
    QString CurrentUrl() const;
    CWebViewPanel *WebPanel() const { return m_web; }

private:
    void Report(Message::Panels::TabKind kind, const QString &title, const QIcon &icon);

    QPointer<CWebViewPanel> m_web;
    WinMsgCom::CMsg m_mail;
    PanelStatusObj m_status;
    QIcon m_siteIcon;
    int m_imageIndex = -1;
};
