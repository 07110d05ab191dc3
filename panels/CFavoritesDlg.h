#pragma once

#include "core/CFileProperties.h"

#include <QDialog>

class CFavourites;
class CFavouritesStore;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Asks for the title, address, description and folder of a favourite before
// it is added (template 171), or shows and edits an existing one's. The
// record's serial carries the folder in and out.
class CFavoritesDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 171, IDC_TITLE = 664, IDC_ADDRESS = 710, IDC_DESCRIPTION = 718, IDC_SITE_ICON = 773,
           IDC_CREATED = 770, IDC_VISITS = 772, IDC_TREE = 711, IDC_NEW_FOLDER = 717 };
    enum Mode { AddMode = 0, PropertiesMode = 1, FolderMode = 2 };
    enum Result { ResultOk = 1, ResultCancel = 2 };

    static constexpr int MaxTitle = 512;
    static constexpr int MinAddress = 2;
    static constexpr int MaxAddress = 2048;
    static constexpr int MaxDescription = 1024;

    // The tree shows the store (the shared one when null).
    explicit CFavoritesDlg(QWidget *parent = nullptr, CFavouritesStore *store = nullptr);
    ~CFavoritesDlg() override;

    // Runs modally: ResultOk or ResultCancel.
    int DoModal(const WinMsgCom::CFileProperties &record, int mode);
    const WinMsgCom::CFileProperties &GetRecord() const { return m_record; }
    CFavourites *Tree() const { return m_tree; }

    // Trims and cuts the texts as they are stored; the id of the text that
    // says what is wrong, or 0.
    static int CheckInput(QString &title, QString &address, QString &description);

public slots:
    void accept() override;

private:
    void Fill();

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
};
