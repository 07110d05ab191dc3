#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

// How an address is opened. It is decided once (CTalSession::Classify) where
// a person asks for the address and travels with the request, so the windows
// it passes through do not decide again; a receiver classifies only what
// comes Unclassified.
enum class AddressKind : quint8 {
    Unclassified,
    // No view shows it: "res:", unknown schemes, "file://" alone.
    Refused,
    // Names its scheme with "//" but cannot be read as one ("http://[::1").
    Malformed,
    // A page for the web view ("http:", a bare host, "about:", "mailto:").
    Web,
    // A file, or a path that does not exist: the web view shows it.
    LocalPath,
    // An existing folder: the file view lists it.
    LocalFolder,
    // "ftp:" or "ftp.": the file view logs in.
    Ftp,
};

// The address of message 2029 or 2034 with its kind. A receiver that reads
// it as a plain CStringEx still works; one that knows the kind takes it with
// KindOf.
class AddressRecord : public ObjectWrapperEx::CStringEx
{
public:
    // Made for handing over: the receiver releases it.
    AddressRecord(const QString &address, AddressKind kind) : CStringEx(true), m_kind(kind) { SetString(address); }

    AddressKind Kind() const { return m_kind; }

    // The kind a delivered text record carries: Unclassified for a plain CStringEx.
    static AddressKind KindOf(const ObjectWrapperEx::CStringEx *record)
    {
        const auto *address = dynamic_cast<const AddressRecord *>(record);
        return address ? address->m_kind : AddressKind::Unclassified;
    }

private:
    AddressKind m_kind;
};
