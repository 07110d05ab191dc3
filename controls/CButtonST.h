#pragma once

#include "platform/MessageTypes.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

class CXInfoTip;
class QMenu;

// The program's owner-drawn push button: flat look with a hot state, an
// image beside, above or over the caption, six state colours, check
// behaviour, a drop-down menu, an address opened on click and a balloon tip.
class CButtonST : public QPushButton
{
    Q_OBJECT

public:
    enum Result {
        BTNST_OK = 0,
        BTNST_INVALIDRESOURCE = 1,
        BTNST_FAILEDMASK = 2,
        BTNST_INVALIDINDEX = 3,
        BTNST_INVALIDALIGN = 4,
        BTNST_BADPARAM = 5,
        BTNST_INVALIDPRESSEDSTYLE = 6,
    };
    enum ColorSlot { BTNST_COLOR_BK_IN = 0, BTNST_COLOR_FG_IN, BTNST_COLOR_BK_OUT, BTNST_COLOR_FG_OUT,
                     BTNST_COLOR_BK_FOCUS, BTNST_COLOR_FG_FOCUS };
    enum Align { ST_ALIGN_HORIZ = 0, ST_ALIGN_VERT = 1, ST_ALIGN_HORIZ_RIGHT = 2, ST_ALIGN_OVERLAP = 3 };
    enum RestImage { NoRestImage, GrayscaleRestImage };
    // Window style bits read at creation.
    enum StyleBits { BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_CHECKBOX = 2 };
    static constexpr int DLGC_DEFPUSHBUTTON = 0x10;
    static constexpr int DLGC_UNDEFPUSHBUTTON = 0x20;
    static constexpr int DLGC_BUTTON = 0x2000;

    explicit CButtonST(QWidget *parent = nullptr, int windowStyle = BS_PUSHBUTTON);
    ~CButtonST() override;

    int SetIcon(const QPixmap &hot, const QPixmap &rest = QPixmap());
    int SetIcon(const QPixmap &hot, RestImage rest);
    int SetBitmaps(const QPixmap &hot, const QColor &hotTransparent, const QPixmap &rest = QPixmap(),
                   const QColor &restTransparent = QColor());
    // The same from the program's resources (":/" paths); 1 when an image
    // cannot be loaded, all images then freed. An empty rest path: no rest image.
    int SetIconFromResource(const QString &hot, const QString &rest = QString());
    int SetIconFromResource(const QString &hot, RestImage rest);
    int SetBitmapsFromResource(const QString &hot, const QColor &hotTransparent, const QString &rest = QString(),
                               const QColor &restTransparent = QColor());
    void SizeToContent();
    int SetFlat(bool flat, bool repaint = true);
    bool IsFlatLook() const { return m_flat; }
    int SetAlign(int align, bool repaint = true);
    int GetAlign() const { return m_align; }
    int SetPressedStyle(int style, bool repaint = true);
    QPoint PressedOffset() const { return m_pressedOffset; }
    int SetChecked(bool checked, bool repaint = true);
    int GetChecked() const { return m_checked; }
    bool IsCheckButton() const { return m_checkButton; }
    bool GetDefault() const { return m_default; }
    int SetDrawBorder(bool draw, bool repaint = true);
    int SetFlatFocus(bool flatFocus, bool repaint = true);
    int SetAlwaysTrack(bool always);
    int SetColor(int slot, const QColor &colour, bool repaint = true);
    int GetColor(int slot, QColor *out) const;
    int SetBkColors(const QColor &colour);
    int SetTextColors(const QColor &colour);
    int SetDefaultColors(bool repaint = true);
    int OffsetColor(int slot, int shade, bool repaint = true);
    int SetButtonCursor(const QCursor *cursor, bool repaint = false);
    int SetMenu(QMenu *menu, QWidget *owner, bool repaint = true);
    // Just before the drop-down menu opens the window is sent the message,
    // wParam the menu and lParam the value, so that it can fill the menu in.
    // A null window: none.
    int SetMenuCallback(Platform::Hwnd window, quint32 message, Platform::LParam value);
    int SetURL(const QString &url);
    QString GetURL() const { return m_url; }
    void SetTransparent(bool repaint = true);
    // Transparent mode only (else 5, also for no picture): the background
    // becomes the part under the button of a picture of the parent's client area.
    int CaptureBackground(const QPixmap *parentPixels);
    void SetTooltipText(const QString &tip, bool activate = true);
    CXInfoTip *Tip() const { return m_tip; }
    bool IsHot() const { return m_hot; }
    bool IsDrawBorderShown() const { return m_drawBorder; }

    // The classic button messages.
    int SendSetCheck(int wParam);
    int SendGetCheck() const { return m_checked; }
    void SendSetStyle(int style);
    int GetDlgCode() const;

    // Opens only web and FTP addresses: the address may come from data.
    static bool IsOpenableAddress(const QString &url);

signals:
    void urlOpenRequested(const QUrl &url);

protected:
    virtual void OnDrawBackground(QPainter *painter, QRect &rect);
    virtual void OnDrawBorder(QPainter *painter, QRect &rect);
    virtual void DrawTheImage(QPainter *painter, bool hasCaption, const QRect &item, QRect &caption);
    virtual void DrawTheText(QPainter *painter, const QString &caption, const QRect &item, QRect &captionRect);
    // Whether the button shows the keyboard's focus when it has it: a flat
    // one only when asked to.
    virtual bool DrawsFocus() const { return !m_flat || m_flatFocus; }

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

    QRect PrepareImageRect(bool hasCaption, const QRect &item, QRect &caption, const QSize &image) const;
    void CancelHover();
    bool IsPressedLook() const { return m_pressed; }
    bool IsFocusedLook() const { return m_focused; }
    bool IsDisabledLook() const { return m_disabled; }
    bool IsDrawBorder() const { return m_drawBorder; }

private:
    void OnClicked();
    void FreeImages();
    void ReadStyle(int windowStyle);
    static QPixmap Grayscale(const QPixmap &source);

    QPoint m_margin{3, 3};
    QPoint m_pressedOffset{1, 1};
    bool m_flat = true;
    bool m_hot = false;
    bool m_transparent = false;
    bool m_pressed = false;
    bool m_focused = false;
    bool m_disabled = false;
    bool m_default = false;
    bool m_checkButton = false;
    int m_align = ST_ALIGN_HORIZ;
    bool m_drawBorder = true;
    bool m_flatFocus = false;
    QColor m_colors[6];
    QPointer<QWidget> m_menuOwner;
    bool m_menuShown = false;
    QPointer<QMenu> m_menu;
    struct MenuCallback
    {
        Platform::Hwnd window = 0;
        quint32 message = 0;
        Platform::LParam value = 0;
    } m_menuCallback;
    bool m_alwaysTrack = true;
    int m_checked = 0;
    QString m_url;
    QPixmap m_images[2];
    QPixmap m_background;
    CXInfoTip *m_tip = nullptr;
};
