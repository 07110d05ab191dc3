#pragma once

#include <QList>
#include <QString>

// One item of the auto-complete combo box and its drop-down.
struct ListItem
{
    QString text;
    int disabled = 0;
    int checked = 0;
    int data = 0;

    ListItem() = default;
    explicit ListItem(const QString &itemText) : text(itemText) {}

    void CopyFrom(const ListItem &other) { *this = other; }
    void Clear() { *this = ListItem(); }
};

using ListItems = QList<ListItem>;
