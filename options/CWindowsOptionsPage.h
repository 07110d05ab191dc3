#pragma once

#include "core/COptionsRecord.h"

// The Windows options page. Its record says where new web windows and
// pop-ups appear, how wide windows open, whether the number of web windows
// is limited, whether idle windows close, snapping and captions.
class CWindowsOptionsPage
{
public:
    class Options : public COptionsRecord
    {
    public:
        Options();

        void Reset() override;
        bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

        bool IsAutoPlace() const { return m_autoPlace; }
        int GetLeft() const { return m_left; }
        int GetTop() const { return m_top; }
        bool IsAutoResize() const { return m_autoResize; }
        int GetWidth() const { return m_width; }
        bool IsAutoPlacePopup() const { return m_autoPlacePopup; }
        int GetPopupLeft() const { return m_popupLeft; }
        int GetPopupTop() const { return m_popupTop; }
        bool IsWindowLimitOn() const { return m_limitOn; }
        void SetWindowLimitOn(bool on) { m_limitOn = on; }
        int GetMaxWindows() const { return m_maxWindows; }
        void SetMaxWindows(int count) { m_maxWindows = count; }
        bool IsAutoRecycling() const { return m_autoRecycling; }
        quint32 GetAutoCloseTime() const { return m_autoCloseTime; }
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

    static Options &GetOptions();
};
