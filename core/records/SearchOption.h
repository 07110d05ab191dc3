#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

// What a find in a page looks for: the find dialog lends its own to the view
// it searches.
class SearchOption : public ObjectWrapperEx::ObjectEx
{
public:
    explicit SearchOption(bool autoDelete = false) : ObjectEx(autoDelete) { Reset(); }

    virtual void Reset();

    QString text;
    bool wholeWord = false;
    bool highlightAll = false;
    bool reserved = false;
};
