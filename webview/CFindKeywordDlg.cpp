#include "webview/CFindKeywordDlg.h"

#include "core/messages/RecordPost.h"
#include "core/messages/WebViewMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "platform/Messenger.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

CFindKeywordDlg::MessageHook &findMessageHook()
{
    static CFindKeywordDlg::MessageHook hook;
    return hook;
}

int &openDialogs()
{
    static int count = 0;
    return count;
}

QString idName(int id)
{
    return QString::number(id);
}

} // namespace

void CFindKeywordDlg::Option::Copy(const Option &other)
{
    text = other.text;
    wholeWord = other.wholeWord;
    highlightAll = other.highlightAll;
    reserved = other.reserved;
    matchCase = other.matchCase;
    backward = other.backward;
    matchIndex = other.matchIndex;
    matchCount = other.matchCount;
}

void CFindKeywordDlg::Option::Reset()
{
    SearchOption::Reset();
    wholeWord = true;
    matchCase = false;
    backward = false;
    matchIndex = 0;
    matchCount = 0;
}

CFindKeywordDlg::Option &CFindKeywordDlg::GetOption()
{
    static Option option;
    return option;
}

bool CFindKeywordDlg::IsOpen()
{
    return openDialogs() > 0;
}

bool CFindKeywordDlg::RunFor(Platform::Hwnd owner, QWidget *parent)
{
    if (IsOpen())
        return false;
    CFindKeywordDlg dialog(owner, parent);
    dialog.exec();
    return true;
}

CFindKeywordDlg::CFindKeywordDlg(Platform::Hwnd owner, QWidget *parent) : QDialog(parent), m_owner(owner)
{
    ++openDialogs();
    setWindowTitle(GetLangString(Text::FindCaption));

    auto *icon = new QLabel(this);
    icon->setObjectName(idName(IdIcon));
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    auto *label = new QLabel(GetLangString(Text::FindWhat), this);
    label->setObjectName(idName(IdLabel));
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(idName(IdKeyword));
    label->setBuddy(m_keyword);

    const Option &option = GetOption();
    m_wholeWord = new QCheckBox(GetLangString(Text::MatchWholeWord), this);
    m_wholeWord->setObjectName(idName(IdWholeWord));
    m_wholeWord->setChecked(option.wholeWord);
    connect(m_wholeWord, &QCheckBox::toggled, this, [](bool on) { GetOption().wholeWord = on; });
    m_matchCase = new QCheckBox(GetLangString(Text::MatchCase), this);
    m_matchCase->setObjectName(idName(IdMatchCase));
    m_matchCase->setChecked(option.matchCase);
    connect(m_matchCase, &QCheckBox::toggled, this, [](bool on) { GetOption().matchCase = on; });
    m_status = new QLabel(this);
    m_status->setObjectName(idName(IdStatus));

    QPushButton *find = AddButton(IdFind, Text::Find);
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, &CFindKeywordDlg::OnFind);
    connect(AddButton(IdFindPrevious, Text::FindPrevious), &QPushButton::clicked, this,
            &CFindKeywordDlg::OnFindPrevious);
    connect(AddButton(IdFindAll, Text::FindAll), &QPushButton::clicked, this, &CFindKeywordDlg::OnFindAll);
    connect(AddButton(IdClose, Text::Close), &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(label, 0, 1);
    grid->addWidget(m_keyword, 0, 2);
    grid->addWidget(m_wholeWord, 1, 1, 1, 2);
    grid->addWidget(m_matchCase, 2, 1, 1, 2);
    grid->addWidget(m_status, 3, 1, 1, 2);
    auto *buttons = new QVBoxLayout;
    for (int id : {IdFind, IdFindPrevious, IdFindAll, IdClose})
        buttons->addWidget(findChild<QPushButton *>(idName(id)));
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 4, 1);
    m_keyword->setFocus();
}

CFindKeywordDlg::~CFindKeywordDlg()
{
    --openDialogs();
}

QPushButton *CFindKeywordDlg::AddButton(int id, int textId)
{
    auto *button = new QPushButton(GetLangString(textId), this);
    button->setObjectName(idName(id));
    button->setAutoDefault(false);
    return button;
}

void CFindKeywordDlg::OnFind()
{
    Search(false, false);
}

void CFindKeywordDlg::OnFindPrevious()
{
    Search(false, true);
}

void CFindKeywordDlg::OnFindAll()
{
    Search(true, false);
}

void CFindKeywordDlg::Search(bool findAll, bool backward)
{
    const QString keyword = m_keyword->text();
    if (keyword.isEmpty()) {
        Inform(GetLangString(Text::TypeSearchWord));
        m_keyword->setFocus();
        return;
    }
    Option &option = GetOption();
    option.text = keyword;
    option.highlightAll = findAll;
    option.backward = backward;
    option.matchIndex = 0;
    option.matchCount = 0;
    bool delivered = false;
    const Platform::LResult found =
        Platform::Messenger::isWindow(m_owner)
            ? WinMsgCom::Ask(m_owner, Message::WebView::Find.With<Message::WebView::FindKind::Search>(), option,
                             &delivered)
            : 0;
    ShowStatus(option);
    if (delivered && found != 0)
        return;
    Inform(GetLangString(Text::NotFound) + u' ' + keyword);
}

void CFindKeywordDlg::SetMessageHook(MessageHook hook)
{
    findMessageHook() = std::move(hook);
}

void CFindKeywordDlg::Inform(const QString &text)
{
    if (findMessageHook()) {
        findMessageHook()(text);
        return;
    }
    QMessageBox::information(this, windowTitle(), text);
}

void CFindKeywordDlg::ShowStatus(const Option &option)
{
    if (option.matchCount <= 0) {
        m_status->clear();
        return;
    }
    if (option.highlightAll)
        m_status->setText(GetLangString(Text::MatchesMarked).arg(option.matchCount));
    else
        m_status->setText(GetLangString(Text::MatchOfCount).arg(option.matchIndex).arg(option.matchCount));
}
