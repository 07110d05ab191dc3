#pragma once

#include "gui/CustomizeToolbarParameter.h"

#include <QWidget>

#include <functional>

class CToolbarListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The toolbar editor: the toolbar's buttons and the ones that can be
// added, Add, Remove, Up and Down, the text-label and colour choices, large
// icons, and (on the customisation sheet) the background picture. Edits of
// buttons and choices go to the owner at once as requests: 5 add, 6
// remove, 7 up, 8 down (data a ButtonItem), 10 colour, 11 text labels
// (data an Option); the rest is handed over when the user applies.
class CCustomizeToolbarPage : public QWidget
{
    Q_OBJECT

public:
    using Parameter = CustomizeToolbarParameter;
    using Request = std::function<int(int code, void *data)>;
    enum ControlIds : int {
        AvailableList = 645,
        ToolbarList = 652,
        AddButton = 649,
        RemoveButton = 651,
        UpButton = 657,
        DownButton = 656,
        TextCaption = 659,
        ColourCaption = 661,
        TextBox = 655,
        ColourBox = 660,
        LargeIconsCheck = 775,
        LabelsExplain = 718,
        BackgroundCheck = 1310,
        BackgroundPath = 1311,
        BrowseButton = 600,
    };

    // withBackground adds the background picture's controls (the sheet's page).
    explicit CCustomizeToolbarPage(bool withBackground, QWidget *parent = nullptr);

    // Fills the lists and choices from the record.
    void Load(const Parameter &parameter);
    void SetRequest(Request request) { m_request = std::move(request); }

    // The sheet's OK or Apply: false (the page stays) when the background
    // picture names no file. Fills the record's lists, flags and style.
    bool Apply(Parameter &parameter);
    // What Cancel hands over: the record's changed flag and style.
    void FillCancel(Parameter &parameter) const;

    bool IsChanged() const { return m_changed; }
    // The lists as they stand: 0 the available buttons, 1 the toolbar's.
    const std::list<Parameter::ButtonItem> &GetButtonList(int which) const;
    // The toolbar's buttons, one row each; a check box shows whether a
    // button shows its label (only while labels are shown per button).
    CToolbarListCtrl *ToolbarListCtrl() const { return m_toolbar; }

    void Add();
    void Remove();
    void Move(bool up);

signals:
    // Something the sheet's Apply button hands over changed.
    void modified();

private:
    void BuildControls(bool withBackground);
    void FillLists();
    void FillOptions();
    void FollowTextMode(int textLabel);
    void OnTextChosen(int row);
    void OnColourChosen(int row);
    void OnBackgroundToggled(bool on);
    void Browse();
    QListWidgetItem *MakeRow(const Parameter::ButtonItem &button) const;
    // check: the row's check state, -1 for no check box.
    void InsertToolbarRow(int row, const Parameter::ButtonItem &button, int check);
    int CheckOf(const Parameter::ButtonItem &button, bool withCheck) const;
    // The selected row of the toolbar list, -1 for none.
    int SelectedToolbarRow() const;
    void SelectToolbarRow(int row);
    bool eventFilter(QObject *watched, QEvent *event) override;
    int Ask(int code, Parameter::ButtonItem &item);
    void Info(int textId);
    int SelectedTextLabel() const;

    QListWidget *m_available = nullptr;
    CToolbarListCtrl *m_toolbar = nullptr;
    QComboBox *m_textBox = nullptr;
    QComboBox *m_colourBox = nullptr;
    QCheckBox *m_largeIcons = nullptr;
    QLabel *m_labelsExplain = nullptr;
    QCheckBox *m_backgroundCheck = nullptr;
    QComboBox *m_backgroundPath = nullptr;
    QPushButton *m_browse = nullptr;

    std::list<Parameter::ButtonItem> m_availableItems;
    std::list<Parameter::ButtonItem> m_toolbarItems;
    QList<Parameter::Option> m_textOptions;
    QList<Parameter::Option> m_colourOptions;
    QMap<int, QIcon> m_icons;
    // Each command's picture in the toolbar list's image list.
    QMap<int, int> m_imageIndex;
    QMap<int, QString> m_labels;
    ToolbarBKImg m_background;
    bool m_classic = false;
    bool m_changed = false;
    bool m_loading = false;
    Request m_request;
};
