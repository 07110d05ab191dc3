#pragma once

#include "core/options/COptionsRecord.h"

// The windows options: where new web windows and pop-ups appear, how wide
// windows open, whether the number of web windows is limited, whether idle
// windows close, snapping and captions. Stored as "<options_window>" in the
// gui database.
class WindowsOptions : public COptionsRecord
{
public:
    WindowsOptions();

    void Reset() override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    bool IsAutoPlace() const { return m_autoPlace; }
    void SetAutoPlace(bool on) { m_autoPlace = on; }
    int GetLeft() const { return m_left; }
    void SetLeft(int left) { m_left = left; }
    int GetTop() const { return m_top; }
    void SetTop(int top) { m_top = top; }
    bool IsAutoResize() const { return m_autoResize; }
    void SetAutoResize(bool on) { m_autoResize = on; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    bool IsAutoPlacePopup() const { return m_autoPlacePopup; }
    void SetAutoPlacePopup(bool on) { m_autoPlacePopup = on; }
    int GetPopupLeft() const { return m_popupLeft; }
    void SetPopupLeft(int left) { m_popupLeft = left; }
    int GetPopupTop() const { return m_popupTop; }
    void SetPopupTop(int top) { m_popupTop = top; }
    bool IsWindowLimitOn() const { return m_limitOn; }
    void SetWindowLimitOn(bool on) { m_limitOn = on; }
    int GetMaxWindows() const { return m_maxWindows; }
    void SetMaxWindows(int count) { m_maxWindows = count; }
    bool IsAutoRecycling() const { return m_autoRecycling; }
    void SetAutoRecycling(bool on) { m_autoRecycling = on; }
    // Seconds of inactivity before a web window closes itself.
    quint32 GetAutoCloseTime() const { return m_autoCloseTime; }
    void SetAutoCloseTime(quint32 seconds) { m_autoCloseTime = seconds; }
    bool IsWinSnapEnabled() const { return m_winSnap; }
    void SetWinSnapEnabled(bool on) { m_winSnap = on; }
    // True when the web windows' captions are hidden.
    bool IsCaptionEnabled() const { return m_captionEnabled; }
    void SetCaptionEnabled(bool on) { m_captionEnabled = on; }

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    bool m_autoPlace = true;
    int m_left = 0;
    int m_top = 0;
    bool m_autoResize = true;
    int m_width = 1024;
    bool m_autoPlacePopup = true;
    int m_popupLeft = 0;
    int m_popupTop = 0;
    bool m_limitOn = false;
    int m_maxWindows = 99;
    bool m_autoRecycling = false;
    quint32 m_autoCloseTime = 10800;
    bool m_winSnap = true;
    bool m_captionEnabled = false;
};

// The program's record, held by the options model.
WindowsOptions &GetWindowsOptions();
