#pragma once

#include "gui/GUIStyle.h"

// The look of a toolbar: a bar style with the text-label position and the
// lock of its bands.
class ToolbarStyle : public GUIStyle
{
public:
    explicit ToolbarStyle(bool autoDelete = false);
    ToolbarStyle(const ToolbarStyle &other);
    ToolbarStyle &operator=(const ToolbarStyle &other);

    using GUIStyle::Copy;
    // Every field but forceSmall.
    virtual void CopyFrom(const ToolbarStyle &other);
    // An unknown or missing "textlabel" gives TextRight; locked only for
    // exactly "true".
    bool Read(const QString &line) override;
    bool Write(QString &out) const override;
    void Reset() override;

    int GetTextLabel() const { return m_textLabel; }
    void SetTextLabel(int textLabel) { m_textLabel = textLabel; }
    bool IsLock() const { return m_isLock; }
    void SetLock(bool isLock) { m_isLock = isLock; }

    static QString TextLabelText(int textLabel);

private:
    int m_textLabel = TextRight;
    bool m_isLock = false;
};
