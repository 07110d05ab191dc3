#pragma once

#include "core/AddressRecord.h"

#include <QString>

// Where an address opens. It is decided where a person asks for it (Shift,
// a new-window command, or the active window) and travels with the request.
enum class OpenTarget : quint8 {
    ActiveWindow,
    NewWindow,
};

// "Open this address", as the bars, panels and views ask it of the web
// windows' owner: the text as asked, its kind (decided once by a sender that
// classifies; Unclassified leaves it to the window) and where it opens.
struct OpenAddressRequest
{
    QString text;
    AddressKind kind = AddressKind::Unclassified;
    OpenTarget target = OpenTarget::ActiveWindow;

    static OpenTarget TargetOf(bool newWindow) { return newWindow ? OpenTarget::NewWindow : OpenTarget::ActiveWindow; }

    friend bool operator==(const OpenAddressRequest &, const OpenAddressRequest &) = default;
};
