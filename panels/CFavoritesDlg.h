#pragma once

#include "core/records/CFileProperties.h"

#include <QDialog>
#include <QRect>

class CFavourites;
class CFavouritesStore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Asks for the title, address, description and folder of a favourite before
// it is added (template 171), shows and edits an existing one's, or asks for
// the folder and the site-icon choice when all open windows are added. The
// record's serial carries the folder in and out.
class CFavoritesDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 171, IDC_TITLE = 664, IDC_ADDRESS = 710, IDC_DESCRIPTION = 718, IDC_SITE_ICON = 773,
           IDC_CREATED = 770, IDC_VISITS = 772, IDC_TREE = 711, IDC_NEW_FOLDER = 717, IDC_LESS = 713,
           IDC_HEADING = 722 };
    enum Mode { AddMode = 0, PropertiesMode = 1, FolderMode = 2 };
    // ResultSwitch: the user asked for the short form.
    enum Result { ResultSwitch = 0, ResultOk = 1, ResultCancel = 2 };

    static constexpr int MaxTitle = 512;
    static constexpr int MinAddress = 2;
    static constexpr int MaxAddress = 2048;
    static constexpr int MaxDescription = 1024;

    // The tree shows the store (the shared one when null).
    explicit CFavoritesDlg(QWidget *parent = nullptr, CFavouritesStore *store = nullptr);
    ~CFavoritesDlg() override;

    // Runs modally at the target's top-left corner (with the size of the
    // last showing) when the target has a size, else where the form was last
    // shown: ResultOk, ResultSwitch or ResultCancel.
    int DoModal(const WinMsgCom::CFileProperties &record, int mode, const QRect &target = {});
    const WinMsgCom::CFileProperties &GetRecord() const { return m_record; }
    CFavourites *Tree() const { return m_tree; }

    // Trims and cuts the texts as they are stored; the id of the text that
    // says what is wrong, or 0.
    static int CheckInput(QString &title, QString &address, QString &description);

    // Where the form was last shown in this run (empty before the first showing).
    static QRect LastRect();
    static void ForgetLastRect();

public slots:
    void accept() override;
    void reject() override;

private:
    void Fill();
    void Finish(int result);

    WinMsgCom::CFileProperties m_record;
    int m_mode = AddMode;
    QLineEdit *m_title;
    QLineEdit *m_address;
    QPlainTextEdit *m_description;
    QCheckBox *m_siteIcon;
    QLineEdit *m_created;
    QLineEdit *m_visits;
    CFavourites *m_tree;
    QPushButton *m_newFolder;
    QPushButton *m_less;
    QLabel *m_heading;
};
