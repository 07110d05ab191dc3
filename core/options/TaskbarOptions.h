#pragma once

#include "core/options/COptionsRecord.h"

// The task bar's settings: where a new window's tab goes, whether windows are
// grouped by site, the tab button style, the default draw style and whether
// the task bar and its clock are shown (View menu). One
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
    bool IsTaskBarShown() const { return m_taskBarShown; }
    void SetTaskBarShown(bool on) { m_taskBarShown = on; }
    bool IsClockShown() const { return m_clockShown; }
    void SetClockShown(bool on) { m_clockShown = on; }

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    int m_insert = NextToCurrent;
    int m_style = StandardButton;
    bool m_autoGroup = true;
    bool m_defaultStyle = true;
    bool m_taskBarShown = true;
    bool m_clockShown = true;
};

TaskbarOptions &GetTaskbarOptions();
