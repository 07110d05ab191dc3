#pragma once

#include "core/records/ListEx.h"
#include "core/records/ObjectEx.h"
#include "core/records/ObjTag.h"
#include "gui/GUIHotKey.h"

#include <QString>

// One command of a toolbar or menu as the GUI database stores it. Id 0
// marks a separator. Label, tip and prompt come from the language table by
// id, so they follow the GUI language.
class GUIitem : public XmlObj::ObjTag, public ObjectWrapperEx::ObjectEx
{
public:
    using HotKey = GUIHotKey;

    explicit GUIitem(bool autoDelete = false);
    GUIitem(const GUIitem &other);
    GUIitem &operator=(const GUIitem &other);

    bool Read(const QString &line) override;
    // Appends the attributes; the label is never written, as it comes from
    // the language table.
    bool Write(QString &out) const override;
    void Reset() override;
    QString Dump() const override { return {}; }
    // Every field; the hot key as its copy carries it.
    virtual void CopyFrom(const GUIitem &other);

    const QString &GetTip() const { return m_tip; }
    void SetTip(const QString &tip) { m_tip = tip; }
    const QString &GetPrompt() const { return m_prompt; }
    void SetPrompt(const QString &prompt) { m_prompt = prompt; }
    HotKey &GetHotKey() { return m_hotKey; }
    const HotKey &GetHotKey() const { return m_hotKey; }
    void SetHotKey(const HotKey &hotKey) { m_hotKey = hotKey; }
    int GetIcon() const { return m_icon; }
    void SetIcon(int icon) { m_icon = icon; }
    const QString &GetHelp() const { return m_help; }
    void SetHelp(const QString &help) { m_help = help; }
    bool IsShowLabel() const { return m_showLabel; }
    void SetShowLabel(bool showLabel) { m_showLabel = showLabel; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    const QString &GetHref() const { return m_href; }
    void SetHref(const QString &href) { m_href = href; }
    bool IsSeparator() const { return GetId() == 0; }

private:
    QString m_tip;
    QString m_prompt;
    HotKey m_hotKey;
    int m_icon = 0;
    QString m_help;
    bool m_showLabel = true;
    bool m_visible = true;
    QString m_href;
};

using GUIitemList = STLContainerEx::ListEx<GUIitem>;
