#include "panels/CSearchDBPanel.h"

#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/CDatabaseManager.h"
#include "core/CFavouritesStore.h"
#include "core/RecordPost.h"
#include "core/TargetWindows.h"
#include "core/TextIds.h"
#include "core/messages/MainFrameMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The kind of the main frame's open request for an address text.
constexpr int OpenRequestText = 0;
constexpr int MaxQueries = 100;

void defaultOpen(const QString &address, bool newWindow)
{
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    if (newWindow)
        WinMsgCom::PostText(frame, Message::MainFrame::OpenRequest, OpenRequestText, address);
    else
        WinMsgCom::PostText(frame, Message::Navigate, 0, address);
}

CSearchDBPanel::Opener &opener()
{
    static CSearchDBPanel::Opener open = &defaultOpen;
    return open;
}

QStringList &history()
{
    static QStringList texts;
    return texts;
}

} // namespace

CSearchDBPanel::CSearchDBPanel(QWidget *parent, Searcher searcher)
    : QWidget(parent), m_searcher(std::move(searcher)), m_field(new QComboBox(this)),
      m_button(new QPushButton(GetLangString(Text::SearchFavorites), this)),
      m_add(new QCheckBox(GetLangString(Text::AddToResults), this)), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("CSearchDBPanel"));
    DialogTemplate::setId(this, IDD);
    DialogTemplate::setId(m_field, IDC_FIELD);
    DialogTemplate::setId(m_button, IDC_SEARCH);
    DialogTemplate::setId(m_add, IDC_ADD);
    DialogTemplate::setId(m_list, IDC_RESULTS);
    m_field->setEditable(true);
    m_field->setInsertPolicy(QComboBox::NoInsert);
    m_field->setMaxVisibleItems(20);
    m_field->addItems(history());
    m_field->setCurrentIndex(-1);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_field, 0, 0);
    grid->addWidget(m_button, 0, 1);
    grid->addWidget(m_add, 1, 0, 1, 2);
    grid->addWidget(m_list, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    connect(m_button, &QPushButton::clicked, this, &CSearchDBPanel::Search);
    connect(m_field->lineEdit(), &QLineEdit::returnPressed, this, &CSearchDBPanel::Search);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        OpenRow(m_list->row(item), QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
}

CSearchDBPanel *CSearchDBPanel::LayOver(QWidget *tree, Searcher searcher)
{
    QWidget *panel = tree->parentWidget();
    auto *box = new CSearchDBPanel(panel, std::move(searcher));
    panel->layout()->replaceWidget(tree, box);
    tree->hide();
    box->show();
    box->Field()->setFocus();
    return box;
}

void CSearchDBPanel::TakeOff(QWidget *tree)
{
    parentWidget()->layout()->replaceWidget(this, tree);
    deleteLater();
    tree->show();
}

void CSearchDBPanel::SetOpener(Opener open)
{
    opener() = open ? std::move(open) : Opener(&defaultOpen);
}

QStringList CSearchDBPanel::History()
{
    return history();
}

void CSearchDBPanel::ClearHistory()
{
    history().clear();
}

bool CSearchDBPanel::Search()
{
    const QString query = m_field->currentText().trimmed();
    if (query.isEmpty()) {
        ShowMessageBox(GetLangString(Text::TypeSearchWord), MB_ICONINFORMATION, this);
        return false;
    }
    // The same text again searches nothing new.
    if (query == m_lastQuery)
        return false;
    m_lastQuery = query;
    if (!m_add->isChecked()) {
        m_list->clear();
        m_results.clear();
    }
    QList<WinMsgCom::TalUrl> found;
    if (!m_searcher || !m_searcher(query, found)) {
        ShowMessageBox(GetLangString(Text::NotFound) + u' ' + query, MB_ICONINFORMATION, this);
        return false;
    }
    for (const WinMsgCom::TalUrl &url : found) {
        m_list->insertItem(0, url.GetLabel().isEmpty() ? url.GetHref() : url.GetLabel());
        m_list->item(0)->setToolTip(url.GetHref());
        m_results.prepend(url);
    }
    AddQuery(query);
    return true;
}

// A text is kept once: one that only begins another stored text is its own
// query and is kept too.
void CSearchDBPanel::AddQuery(const QString &text)
{
    QStringList &texts = history();
    if (texts.size() > MaxQueries)
        texts = texts.mid(0, MaxQueries / 2);
    if (texts.contains(text))
        return;
    texts.prepend(text);
    m_field->insertItem(0, text);
}

// Several rows open in new windows; only web, FTP and file addresses open.
void CSearchDBPanel::OpenRow(int row, bool newWindow)
{
    if (row < 0 || row >= m_results.size())
        return;
    const QString address = m_results.at(row).GetHref();
    if (CFavouritesStore::IsOpenableAddress(address))
        opener()(address, newWindow || m_list->selectedItems().size() > 1);
}
