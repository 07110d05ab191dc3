#pragma once

#include "core/COptionsRecord.h"
#include "options/COptionsPage.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// The Windows options page. Its record says where new web windows and
// pop-ups appear, how wide windows open, whether the number of web windows
// is limited, whether idle windows close, snapping and captions.
class CWindowsOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    class Options : public COptionsRecord
    {
    public:
        Options();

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

    enum {
        IDD = 201,
        IDC_LIMIT = 1161,
        IDC_MAX_WINDOWS = 1163,
        IDC_RECYCLE = 1081,
        IDC_MINUTES = 1264,
        IDC_HIDE_CAPTION = 1083,
        IDC_CAPTION_NOTE = 1342,
        IDC_AUTO_PLACE = 892,
        IDC_MANUAL_PLACE = 893,
        IDC_LEFT = 878,
        IDC_TOP = 880,
        IDC_AUTO_RESIZE = 894,
        IDC_MANUAL_RESIZE = 895,
        IDC_WIDTH = 664,
        IDC_AUTO_POPUP = 889,
        IDC_MANUAL_POPUP = 890,
        IDC_POPUP_LEFT = 874,
        IDC_POPUP_TOP = 876,
        IDC_RESTORE = 912,
    };

    explicit CWindowsOptionsPage(QWidget *parent = nullptr);

    static Options &GetOptions();
    bool OnApply() override;

private:
    QSpinBox *AddNumber(class DialogTemplate &tpl, int id, const QRect &rect, int minimum, int maximum);
    void Fill();
    void EnableGroups();

    QRadioButton *m_autoPlace = nullptr;
    QRadioButton *m_manualPlace = nullptr;
    QRadioButton *m_autoResize = nullptr;
    QRadioButton *m_manualResize = nullptr;
    QRadioButton *m_autoPopup = nullptr;
    QRadioButton *m_manualPopup = nullptr;
    QSpinBox *m_left = nullptr;
    QSpinBox *m_top = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_popupLeft = nullptr;
    QSpinBox *m_popupTop = nullptr;
    QSpinBox *m_maxWindows = nullptr;
    QSpinBox *m_minutes = nullptr;
    QCheckBox *m_limit = nullptr;
    QCheckBox *m_recycle = nullptr;
    QCheckBox *m_hideCaption = nullptr;
    QLabel *m_captionNote = nullptr;
};

bool LoadWindowOptions();
bool SaveWindowOptions();
