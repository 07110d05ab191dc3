/*
 * Declares the page that edits the shared window options record. The controls hold the user's
 * choices until OnApply writes them; Fill goes the other way, and EnableGroups follows the checked
 * buttons.
 */
#pragma once

#include "core/options/WindowsOptions.h"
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
    using Options = WindowsOptions;

    // The constructor also gives bare numbers to labels, icons and group boxes (882 to 888, 896,
    // 897 and 1247), so a new id has to avoid those as well.
    enum {
        IDD = 201,
        IDC_LIMIT = 1161,
        IDC_MAX_WINDOWS = 1163,
        IDC_MAX_WINDOWS_RANGE = 1164,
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

    // Returns true in every case: numbers out of range are corrected, not refused.
    bool OnApply() override;

private:
    QSpinBox *AddNumber(class DialogTemplate &tpl, int id, const QRect &rect, int minimum, int maximum);
    void Fill();
    // Code that checks a button itself must call this afterwards, since setChecked does not emit
    // clicked.
    void EnableGroups();

    // Apply stores just the automatic button of each pair; the manual one decides whether the
    // pair's numbers are enabled.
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
