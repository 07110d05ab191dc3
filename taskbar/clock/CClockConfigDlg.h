#pragma once

#include "controls/CRDialog.h"
#include "core/options/CClockOption.h"
#include "core/records/ObjectEx.h"

#include <QFont>
#include <QMap>
#include <QPointer>
#include <QTimer>

class CBmpButton;
class CCalendarPopupDlg;
class CTalMenu;
class CXPStyleButtonST;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// Edits the program's clock options live: a preview shows the format, the
// colours, the font and the width once a second, and a Format menu offers
// ready-made formats and their parts. Apply and OK save the record and have
// the task panel make its clock again; Cancel puts back the record as it was
// when the dialog opened.
class CClockConfigDlg : public CRDialog
{
    Q_OBJECT
public:
    using ClockOption = CClockOption;

    // One entry of the Format menu: its label and the text it puts into the format.
    class FormatTag : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit FormatTag(bool autoDelete = false) : ObjectEx(autoDelete) {}
        FormatTag(const QString &label, const QString &format) : ObjectEx(false), label(label), format(format) {}

        virtual void Copy(const FormatTag &other) { *this = other; }
        virtual void Reset() { label.clear(), format.clear(); }

        QString label;
        QString format;
    };

    enum {
        IDD = 213,
        IDC_PREVIEW = 1001,
        IDC_FORMAT = 1048,
        IDC_FORMAT_MENU = 1049,
        IDC_CALENDAR = 1050,
        IDC_TEXT_COLOR = 1051,
        IDC_TEXT_SWATCH = 1052,
        IDC_BK_COLOR = 1053,
        IDC_BK_SWATCH = 1054,
        IDC_FONT = 1055,
        IDC_DEFAULT_COLOR = 1056,
        IDC_DEFAULT_FONT = 1057,
        IDC_ICON = 1058,
        IDC_SAMPLE = 1059,
        IDC_WIDTH = 1073,
        IDC_DISABLE = 1075,
        IDC_FORMAT_GROUP = 1076,
        IDC_PREVIEW_GROUP = 1077,
        IDC_FORMAT_HELP = 1078,
        IDC_APPLY = 1098,
        IDC_WIDTH_LABEL = 1340,
        PreviewTimer = 100,
    };

    explicit CClockConfigDlg(QWidget *parent = nullptr);
    ~CClockConfigDlg() override;

    // Has the task panel make its clock again from the options.
    static void ApplyClockOptions();

    // The format with .beat and .UT replaced, and with withFormat a tab and the format.
    static QString FormatSample(const QString &format, bool withFormat);

    // Fills the controls from the record and keeps a copy for Cancel; exec() does it too.
    void Prepare();
    int exec() override;

    // The Format menu's commands.
    void OnFormatCommand(int command);
    // The once-a-second update of the record and the preview.
    void UpdatePreview();

    const FormatTag *Tag(int command) const;
    CBmpButton *Preview() const { return m_preview; }
    QLineEdit *FormatEdit() const { return m_format; }
    QSpinBox *WidthEdit() const { return m_width; }
    CTalMenu *FormatMenu() const { return m_menu; }
    CCalendarPopupDlg *Calendar() const { return m_calendar; }

public slots:
    void accept() override;
    void reject() override;

private:
    void BuildControls();
    void FillFormatTable();
    void BuildFormatMenu();
    void ShowOptions();
    void EnableControls();
    void ShowColors();
    void ShowFont();
    void UpdateDefaultChecks();
    void OnApply();
    void OnTextColor();
    void OnBkColor();
    void OnDefaultColor(bool on);
    void OnFont();
    void OnDefaultFont(bool on);
    void OnWidthChanged(int width);
    void OnPreviewClicked();
    void ShowFormatMenu();

    ClockOption m_backup;
    QMap<int, FormatTag> m_tags;
    qint32 m_rememberedText = 0;
    qint32 m_rememberedBk = 0;
    LogFont m_rememberedFont;
    bool m_initialising = false;
    QTimer m_previewTimer;

    QGroupBox *m_formatGroup = nullptr;
    QLabel *m_formatHelp = nullptr;
    QLineEdit *m_format = nullptr;
    CXPStyleButtonST *m_formatButton = nullptr;
    CXPStyleButtonST *m_textColor = nullptr;
    CXPStyleButtonST *m_bkColor = nullptr;
    CXPStyleButtonST *m_font = nullptr;
    CBmpButton *m_textSwatch = nullptr;
    CBmpButton *m_bkSwatch = nullptr;
    CBmpButton *m_preview = nullptr;
    QLabel *m_sample = nullptr;
    QCheckBox *m_defaultColor = nullptr;
    QCheckBox *m_defaultFont = nullptr;
    QGroupBox *m_previewGroup = nullptr;
    QLabel *m_widthLabel = nullptr;
    QSpinBox *m_width = nullptr;
    QCheckBox *m_calendarCheck = nullptr;
    QCheckBox *m_disable = nullptr;
    CTalMenu *m_menu = nullptr;
    CCalendarPopupDlg *m_calendar = nullptr;
};
