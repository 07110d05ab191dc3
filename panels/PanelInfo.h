#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

// One entry of the side panels' panel list: which kind of page, with which
// label and address, and whether it is open. Stored as one line
//   <obj id="..." label="..." is_label="..." href="..." alt_icon="..." show="..."/>
// The panel id names the live page made from the entry; an entry without
// one (hidden, or of a kind that makes no page) carries an id of its own
// below -1, so that every entry of a list can be found by its id.
class PanelInfo : public ObjectWrapperEx::ObjectEx
{
public:
    // The id of an entry that is in no list yet.
    static constexpr int NoPanel = -1;

    explicit PanelInfo(bool autoDelete = false);
    PanelInfo(const PanelInfo &other);
    PanelInfo &operator=(const PanelInfo &other);

    virtual void Copy(const PanelInfo &other);
    // Takes the six stored attributes; the panel id and image stay. Always true.
    virtual bool Read(const QString &line);
    // Appends the entry's line.
    virtual bool Write(QString &line) const;
    virtual void Reset();

    // The built-in kinds and the web page kind.
    static QString WebView() { return QStringLiteral("webview"); }
    static bool IsBuiltIn(const QString &id);
    bool IsWebView() const { return m_id == WebView(); }
    // A page of this kind lives in the list (unlike "email" and "contacts").
    static bool IsKept(const QString &id);

    int GetPanelId() const { return m_panelId; }
    void SetPanelId(int id) { m_panelId = id; }
    bool HasLivePanel() const { return m_panelId > 0; }
    QString GetId() const { return m_id; }
    void SetId(const QString &id) { m_id = id; }
    QString GetLabel() const { return m_label; }
    void SetLabel(const QString &label) { m_label = label; }
    bool IsLabel() const { return m_isLabel; }
    void SetIsLabel(bool on) { m_isLabel = on; }
    QString GetHref() const { return m_href; }
    void SetHref(const QString &href) { m_href = href; }
    QString GetAltIcon() const { return m_altIcon; }
    void SetAltIcon(const QString &icon) { m_altIcon = icon; }
    bool IsShow() const { return m_show; }
    void SetShow(bool on) { m_show = on; }
    int GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }

private:
    int m_panelId = NoPanel;
    QString m_id;
    QString m_label;
    bool m_isLabel = true;
    QString m_href;
    QString m_altIcon;
    bool m_show = true;
    int m_imageIndex = 0;
};
