#pragma once

#include "core/options/COptionsRecord.h"

// The task bar's settings: where a new window's tab goes, whether windows are
// grouped by site, the tab button style and the default draw style. One
// program-wide record, stored in the gui database's <options_taskbar>
// section; the task bar options page edits it.
class TaskbarOptions : public COptionsRecord
{
public:
    enum Insert : int { NextToCurrent = 0, Front = 2, Back = 3 };
    enum Style : int { FlatButton = 10, StandardButton = 11 };

    explicit TaskbarOptions(bool autoDelete = false);
    TaskbarOptions(const TaskbarOptions &other);
    TaskbarOptions &operator=(const TaskbarOptions &other);

    virtual void Copy(const TaskbarOptions &other);
    void Reset() override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    int GetInsert() const { return m_insert; }
    void SetInsert(int insert) { m_insert = insert == Front || insert == Back ? insert : NextToCurrent; }
    int GetStyle() const { return m_style; }
    void SetStyle(int style) { m_style = style == FlatButton ? FlatButton : StandardButton; }
    bool IsAutoGroupWindows() const { return m_autoGroup; }
    void SetAutoGroupWindows(bool on) { m_autoGroup = on; }
    bool IsDefaultStyle() const { return m_defaultStyle; }
    void SetDefaultStyle(bool on) { m_defaultStyle = on; }

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    int m_insert = NextToCurrent;
    int m_style = StandardButton;
    bool m_autoGroup = true;
    bool m_defaultStyle = true;
};

TaskbarOptions &GetTaskbarOptions();
