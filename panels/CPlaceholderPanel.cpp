/*
 * Shows a greyed, centred text in place of a page, chosen by a kind string. A static table maps
 * each kind to its label, text and picture, and the constructor and the static functions read it
 * through Find. The page starts hidden; Create and Move place it, Show switches it and Close ends
 * it.
 */
#include "panels/CPlaceholderPanel.h"

#include "core/messages/PanelMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

struct KindInfo
{
    const char *id;
    int label;
    int text;
    const char *picture;
};

const KindInfo kKinds[] = {
    {"favorites", Text::FavoritesPanel, Text::FavoritesPlaceholder, "starred"},
    {"sessions", Text::SessionsPage, Text::SessionsPlaceholder, "folder-open"},
    {"history", Text::HistoryPanel, Text::HistoryPlaceholder, "document-open-recent"},
    {"rss", Text::FeedsPanel, Text::FeedsPlaceholder, "application-rss+xml"},
};

// The comparison is case-sensitive, and null means an unknown kind. Callers turn that into an
// empty string or a null icon.
const KindInfo *Find(const QString &kind)
{
    for (const KindInfo &each : kKinds) {
        if (kind == QLatin1String(each.id))
            return &each;
    }
    return nullptr;
}

} // namespace

CPlaceholderPanel::CPlaceholderPanel(const QString &kind, bool autoDelete) : ITalPanel(autoDelete), m_kind(kind)
{
    m_label = KindLabel(kind);
    m_text = new QLabel(KindText(kind), this);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    // A child widget that was not hidden explicitly would appear along with its parent, so this
    // keeps the page hidden until Show.
    hide();
}

QString CPlaceholderPanel::KindLabel(const QString &kind)
{
    const KindInfo *found = Find(kind);
    return found ? GetLangString(found->label) : QString();
}

QString CPlaceholderPanel::KindText(const QString &kind)
{
    const KindInfo *found = Find(kind);
    return found ? GetLangString(found->text) : QString();
}

QIcon CPlaceholderPanel::KindIcon(const QString &kind)
{
    const KindInfo *found = Find(kind);
    if (!found)
        return {};
    // For "history" the path becomes :/gui/pictures/16/document-open-recent.png.
    return QIcon(QStringLiteral(":/gui/pictures/16/%1.png").arg(QLatin1String(found->picture)));
}

QString CPlaceholderPanel::Text() const
{
    return m_text->text();
}

bool CPlaceholderPanel::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    return CreateWidgetPage(*this, parent, owner, rect, panelId);
}

bool CPlaceholderPanel::Close()
{
    hide();
    Release();
    return true;
}

// Answers whether the page was visible before the call. isVisible also depends on the parents, so
// a page in a hidden window counts as not visible.
bool CPlaceholderPanel::Show(int showCommand)
{
    const bool wasVisible = isVisible();
    setVisible(showCommand != HidePanel);
    if (showCommand != HidePanel)
        raise();
    return wasVisible;
}

void CPlaceholderPanel::Move(const QRect &rect)
{
    setGeometry(rect);
    update();
}

QIcon CPlaceholderPanel::GetIcon()
{
    return KindIcon(m_kind);
}

bool CPlaceholderPanel::OnCommand(int id)
{
    if (id != Message::Panels::SelectTab && id != Message::Panels::ShowPanel)
        return false;
    NotifyActivate();
    return true;
}

// A page that was inactive is active afterwards.
void CPlaceholderPanel::Refresh()
{
    Deactivate();
    Activate();
}
