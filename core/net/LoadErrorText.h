#pragma once

#include <QString>

// Words for the web engine's network error codes, for the page shown when a
// load fails: each common code (or family of codes) has a language text that
// says what went wrong; any other code gets a general one.
class LoadErrorText
{
public:
    // The language text id of the reason for the engine's error code.
    static int ReasonTextId(int engineCode);
    // The reason in words.
    static QString Reason(int engineCode);
};
