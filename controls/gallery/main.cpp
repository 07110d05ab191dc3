// Shows every control of the library in one resizable dialog.
// "controls-gallery --screenshot file.png" saves a picture and quits.

#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CBmpButton.h"
#include "controls/CDebugBox.h"
#include "controls/CEnTabCtrl.h"
#include "controls/CRDialog.h"
#include "controls/CTalComboBox.h"
#include "controls/CTalListCtrl.h"
#include "controls/CTalProgressCtrl.h"
#include "controls/CTalSliderCtrl.h"
#include "controls/CTreeCtrl2.h"
#include "controls/CXInfoTip.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/ControlIcons.h"
#include "controls/DialogTemplate.h"
#include "controls/StatusPaneBar.h"
#include "controls/gallery/ReportPage.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

namespace {

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: #555;"));
    return label;
}

CTreeCtrl2 *makeTree()
{
    auto *tree = new CTreeCtrl2;
    tree->SetIconImageList({QIcon(ControlIcons::Draw(ControlIcons::Folder)), QIcon(ControlIcons::Draw(ControlIcons::Page)),
                            QIcon(ControlIcons::Draw(ControlIcons::Star))},
                           16, 16);
    FileItem root;
    root.SetText(QStringLiteral("Favourites"));
    tree->InsertRecord(&root);
    for (const char *name : {"Example pages", "Mail and news"}) {
        FileItem child;
        // Read after root has been inserted, since InsertRecord is what fills in the handle; taken
        // earlier it would be null and the children would land at the top level beside root.
        child.SetParent(root.GetHandle());
        child.SetText(QString::fromLatin1(name));
        child.SetImage(1);
        tree->InsertRecord(&child);
    }
    FileItem star;
    star.SetText(QStringLiteral("Start page"));
    star.SetImage(2);
    tree->InsertRecord(&star);
    tree->ExpandAll();
    return tree;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Taliro Pro"));

    // Declared after app so that it is destroyed first: widgets must not outlive the application
    // object.
    CRDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Controls gallery"));
    DialogTemplate tpl(&dialog);
    // The rectangles below use the same units as this size. The status bar, for instance, starts
    // at 222 and is 14 high, which ends at 236, the bottom of the dialog.
    tpl.resizeDialog(330, 236);

    tpl.add(100, caption(QStringLiteral("Auto-complete combo box")), QRect(7, 5, 150, 9));
    auto *combo = new CAutoComboBoxCtrl(CAutoComboBoxCtrl::CBS_DROPDOWN | CAutoComboBoxCtrl::CBS_AUTOHSCROLL |
                                            CAutoComboBoxCtrl::CBS_SORT,
                                        &dialog, 1001);
    tpl.place(1001, combo, QRect(7, 15, 150, 13));
    combo->ModifyCtrlStyle(0, CAutoComboBoxCtrl::ACBS_AUTOCOMPLETE | CAutoComboBoxCtrl::ACBS_SUGGEST);
    combo->SetMaxVisibleItems(10);
    combo->SetNoCompleteList({QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("www.")});
    for (const char *url : {"https://example.com/", "https://example.org/news", "http://www.example.net/"})
        combo->AddString(QString::fromLatin1(url));
    combo->SetWindowText(QStringLiteral("https://example.com/"));

    tpl.add(101, caption(QStringLiteral("Extended combo box")), QRect(170, 5, 150, 9));
    auto *ext = tpl.add(1002, new CTalComboBox, QRect(170, 15, 150, 13));
    ext->Setup(nullptr, 1002, 2, {QIcon(ControlIcons::Draw(ControlIcons::Page))});
    ext->SetItems({QStringLiteral("Standard buttons"), QStringLiteral("Address bar"), QStringLiteral("Links")}, 0);
    ext->SelectItem(0);

    tpl.add(102, caption(QStringLiteral("Themed, flat and bitmap buttons")), QRect(7, 33, 200, 9));
    auto *themed = tpl.add(1003, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(7, 43, 60, 16));
    themed->setText(QStringLiteral("Open"));
    themed->SetIcon(ControlIcons::Draw(ControlIcons::Folder));
    auto *flat = tpl.add(1004, new CButtonST, QRect(72, 43, 60, 16));
    flat->setText(QStringLiteral("Check"));
    flat->SetIcon(ControlIcons::Draw(ControlIcons::Check), CButtonST::GrayscaleRestImage);
    flat->SetChecked(true);
    flat->SetFlat(true);
    auto *plain = tpl.add(1005, new CButtonST, QRect(137, 43, 60, 16));
    plain->setText(QStringLiteral("Go"));
    plain->SetIcon(ControlIcons::Draw(ControlIcons::Arrow));
    plain->SetFlat(false);
    plain->SetURL(QStringLiteral("https://example.com/"));
    auto *swatch = tpl.add(1006, new CBmpButton, QRect(202, 43, 40, 16));
    swatch->SetShowText(false);
    swatch->SetBkColors(QColor(60, 140, 210));
    auto *icon = tpl.add(1007, new CBmpButton, QRect(247, 43, 73, 16));
    icon->setText(QStringLiteral("Settings"));
    icon->SetIcon(QIcon(ControlIcons::Draw(ControlIcons::Gear)));
    icon->SetFlat(false);

    tpl.add(103, caption(QStringLiteral("Tab controls")), QRect(7, 64, 150, 9));
    auto *tabs = tpl.add(1008, new CEnTabCtrl, QRect(7, 74, 313, 14));
    tabs->SetItemMargin(3);
    tabs->setUsesScrollButtons(false);
    // Without scroll buttons the tabs have to share the bar's width, so a caption that does not
    // fit is shortened with dots at its right end.
    tabs->setElideMode(Qt::ElideRight);
    tabs->SetDrawMode(2);
    tabs->SetDrawStyle(true, 0x1E, false);
    tabs->addTab(QIcon(ControlIcons::Draw(ControlIcons::Page)), QStringLiteral("Example Domain"));
    tabs->addTab(QIcon(ControlIcons::Draw(ControlIcons::Star)), QStringLiteral("News of the day"));
    tabs->addTab(QIcon(ControlIcons::Draw(ControlIcons::Folder)), QStringLiteral("A tab with a very long caption"));
    tabs->setCurrentIndex(1);

    tpl.add(104, caption(QStringLiteral("List and slider")), QRect(7, 93, 150, 9));
    auto *list = tpl.add(1009, new CTalListCtrl, QRect(7, 103, 150, 70));
    list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Size")});
    // Only the first entry spells out std::pair; its literals become const char *, and the other
    // entries are converted to that type. Each item joins the list through its parent argument,
    // and the list deletes it.
    for (const auto &[name, size] : {std::pair{"report.htm", "12 KB"}, {"picture.png", "340 KB"}, {"notes.txt", "2 KB"}})
        new QTreeWidgetItem(list, {QString::fromLatin1(name), QString::fromLatin1(size)});
    list->SelectItem(1);
    auto *slider = tpl.add(1010, new CTalSliderCtrl, QRect(7, 177, 150, 12));
    slider->setRange(0, 100);
    slider->setValue(65);

    tpl.add(105, caption(QStringLiteral("Tree control")), QRect(170, 93, 150, 9));
    tpl.add(1011, makeTree(), QRect(170, 103, 150, 86));

    auto *statusBar = tpl.add(1012, new StatusPaneBar, QRect(0, 222, 330, 14));
    statusBar->AddPane(0, QStringLiteral("Ready"));
    statusBar->AddPane(60, QStringLiteral("Online"));
    // Left empty as the place for the progress bar, which is put over pane 2 below.
    statusBar->AddPane(160, QString());
    auto *progress = new WinMsgCom::CTalProgressCtrl;
    auto *tipPreview = tpl.add(106, new QLabel, QRect(7, 193, 200, 28));

    dialog.OnInitDialog();
    // A QSize anchor gives percentages of the dialog's width and height; the first anchor holds a
    // control's top left corner, the second its bottom right. If the dialog grows 100 pixels
    // wider, 1001 widens by 50, while 1002 moves right by 50 and widens by 50, so the gap between
    // them stays.
    dialog.AddAnchor(1001, ANCHOR_TOP_LEFT, QSize(50, 0));
    dialog.AddAnchor(1002, QSize(50, 0), ANCHOR_TOP_RIGHT);
    dialog.AddAnchor(1008, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    dialog.AddAnchor(1009, ANCHOR_TOP_LEFT, QSize(50, 100));
    dialog.AddAnchor(1010, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_CENTER);
    dialog.AddAnchor(1011, QSize(50, 0), ANCHOR_BOTTOM_RIGHT);
    dialog.AddAnchor(106, ANCHOR_BOTTOM_LEFT);
    dialog.AddAnchor(1012, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
    dialog.show();
    QWidget *reportPage = makeReportPage();
    // Qt::Window keeps the page a separate window although the dialog now owns it; without the
    // flag it would be drawn inside the dialog. setParent also hides the widget, so show() has to
    // follow.
    reportPage->setParent(&dialog, Qt::Window);
    reportPage->show();
    auto *debugBox = new CDebugBox(&dialog);
    for (const char *line : {"Gallery opened", "Report page shown", "Balloon tip shown"})
        debugBox->AddLine(QString::fromLatin1(line));
    // Comes after dialog.show() because the bar lays itself over pane 2, and that pane's rectangle
    // is its label's geometry, which is settled only once the layout has run.
    progress->Create(statusBar, 2, 100, true);
    progress->SetProgress(60);

    // The balloon is a window of its own: show a picture of it in place.
    auto *tip = new CXInfoTip(&dialog);
    // Taken once the dialog is shown, as a global position depends on where the window is. The tip
    // gets this fixed point in place of the mouse's.
    const QPoint anchor = tipPreview->mapToGlobal(QPoint(12, tipPreview->height()));
    tip->SetIcon(QIcon(ControlIcons::Draw(ControlIcons::Star)), QSize(16, 16));
    tip->SetCursorSource([anchor] { return anchor; });
    tip->Show(QStringLiteral("Balloon tip with an icon"), &anchor, 0, true);
    // The delay lets the event loop run, so the balloon has time to appear; a hidden one is not
    // grabbed.
    QTimer::singleShot(100, &dialog, [tip, tipPreview] {
        if (tip->isVisible())
            tipPreview->setPixmap(tip->grab());
    });

    const QStringList args = QApplication::arguments();
    const int shot = args.indexOf(QStringLiteral("--screenshot"));
    // indexOf gives -1 when the switch is absent, and 0 is the program's own name. A switch with
    // no file name after it is ignored and the gallery stays open.
    if (shot > 0 && shot + 1 < args.size()) {
        const QString file = args.at(shot + 1);
        // 600 ms leaves the 100 ms timer above time to fill in the balloon's picture first. grab()
        // draws the dialog and its child widgets but not separate windows, so the report page is
        // not in the file.
        QTimer::singleShot(600, &dialog, [&dialog, file] {
            dialog.grab().save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}
