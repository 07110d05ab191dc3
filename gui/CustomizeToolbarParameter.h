#pragma once

#include "core/records/ObjectEx.h"
#include "gui/GUIitem.h"
#include "gui/ToolbarBKImg.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>

#include <list>

// What the toolbar page of the customisation sheet and the toolbar panel
// hand each other: the toolbar's buttons and the ones that can be added,
// the label and colour choices, the icon size and the background picture.
class CustomizeToolbarParameter : public ObjectWrapperEx::ObjectEx
{
public:
    // A button of either list; position is the row an edit concerns.
    struct ButtonItem
    {
        GUIitem item;
        int position = -1;
    };
    // A choice of an option box: an id (20-22 labels, 14-16 colours) and its text.
    struct Option
    {
        int id = 0;
        QString label;
    };

    explicit CustomizeToolbarParameter(bool autoDelete = false) : ObjectEx(autoDelete) { Reset(); }

    void Reset()
    {
        available.clear();
        toolbar.clear();
        textOptions.clear();
        colourOptions.clear();
        icons.clear();
        labels.clear();
        textRow = colourRow = 0;
        classic = false;
        largeIcons = true;
        changed = false;
        style = 13;
        background.Reset(true);
    }

    std::list<ButtonItem> available;
    std::list<ButtonItem> toolbar;
    QList<Option> textOptions;
    QList<Option> colourOptions;
    // The buttons' pictures and labels by command.
    QMap<int, QIcon> icons;
    QMap<int, QString> labels;
    // Rows of the option boxes, which list their options last first.
    int textRow = 0;
    int colourRow = 0;
    bool classic = false;
    bool largeIcons = true;
    bool changed = false;
    int style = 13;
    ToolbarBKImg background;
};
