#pragma once

#include "core/messages/PanelMessages.h"
#include "webview/CIconViewHost.h"

#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

namespace IconObjectEx {
class SiteIcon;
}

class CWebPanelThread;
class CWebPanelView;

// A side panel that shows a web page. The panel lives on the GUI thread; its
// view lives in the panel's page context (CWebPanelThread) and the two talk
// by messages through the panel's web handle. The panel's owner (the target
// code set with SetType) gets the tab's title with message 2064.
class CWebViewPanel : public QWidget, public CIconViewHost
{
    Q_OBJECT

public:
    // Longest label made from the href.
    static constexpr int MaxHrefLabel = 15;

    explicit CWebViewPanel(bool refreshTargets = true, QWidget *parent = nullptr);
    ~CWebViewPanel() override;

    // Makes the panel in parent at rect, registers its handle and starts its
    // page context. False when any of them failed.
    bool Create(QWidget *parent, const QRect &rect);
    // What a panel made by Make opens and shows.
    struct Page
    {
        QString href;
        QString label;
        bool animate = false;
    };
    // A panel made and created in parent at rect for the page; null when it cannot be.
    static std::unique_ptr<CWebViewPanel> Make(QWidget *parent, const QRect &rect, const Page &page);
    // Hides the panel and hands its view to the main frame's disposal (or
    // releases it at once without one).
    bool Close();
    bool Show(bool show);
    void Move(const QRect &rect);
    void SetAnimate(bool animate) { m_animate = animate; }
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetHref(const QString &href) { m_href = href; }
    QString GetHref() const { return m_href; }
    void SetLabel(const QString &label) { m_label = label; }
    // With showTitle, the page's title (empty for blank and internal pages),
    // or the shortened href without a view; otherwise the stored label.
    QString GetLabel(bool showTitle) const;
    int GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }

    // Opens the href in the view.
    void Activate();
    void OpenHref(const QString &url);
    // Hides the page when it was opened since the last deactivation.
    void Deactivate();
    void Reload() { Activate(); }

    bool IsNavigated() const { return m_navigated; }
    CWebPanelView *View() const;
    CWebPanelThread *Thread() const { return m_thread.get(); }
    // The tab text a title stands for: blank and internal pages have none.
    static QString TabText(const QString &title);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

signals:
    // The text the panel's tab should show.
    void tabTextChanged(const QString &text);
    // The site icon the panel's tab should show; null for none.
    void tabIconChanged(const QIcon &icon);

protected:
    CIconViewThread *PageThread() const override;
    CIconView *PageView() const override;
    void OnSiteIcon(const IconObjectEx::SiteIcon *icon) override;
    void OnTitle(const QString &title) override { ReportTab(title, Message::Panels::TabKind::Title); }

private:
    void ReportTab(const QString &title, Message::Panels::TabKind kind);
    void Release();

    std::unique_ptr<CWebPanelThread> m_thread;
    QString m_href;
    QString m_label;
    int m_type = -1;
    int m_imageIndex = -1;
    bool m_refreshTargets = true;
    bool m_navigated = false;
    bool m_closing = false;
    QIcon m_tabIcon;
    bool m_animate = false;
};
