#pragma once

#include "gui/ITalPanel.h"

#include <QWidget>

class QLabel;

// The page of a built-in kind (favourites, sessions, history, feeds) whose
// own page the program does not have yet: it has the kind's label and
// picture and says what the page will hold. It answers the command that
// brings a page forward, and nothing else.
class CPlaceholderPanel : public QWidget, public ITalPanel
{
    Q_OBJECT

public:
    explicit CPlaceholderPanel(const QString &kind, bool autoDelete = true);

    // The kind's label and what its page will hold; empty for other kinds.
    static QString KindLabel(const QString &kind);
    static QString KindText(const QString &kind);
    static QIcon KindIcon(const QString &kind);

    QString Kind() const { return m_kind; }
    QString Text() const;

    bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) override;
    bool Close() override;
    bool Show(int showCommand) override;
    void Move(const QRect &rect) override;
    QIcon GetIcon() override;
    void SetAnimate(bool animate) override { m_animate = animate; }
    int GetImageIndex() const override { return m_imageIndex; }
    void SetImageIndex(int index) override { m_imageIndex = index; }
    void SetGUIStyle(const GUIStyle &) override {}
    bool OnCommand(int id) override;
    void Activate() override { m_active = true; }
    void Deactivate() override { m_active = false; }
    void Refresh() override;
    QWidget *Widget() override { return this; }

private:
    QString m_kind;
    QLabel *m_text;
    int m_imageIndex = -1;
};
