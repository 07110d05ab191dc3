/*
 * Turns a network error code of the web engine into a language text that gives the reason. Related
 * codes share one text through stacked case labels, and only a code that no label names goes on to
 * the certificate range and then to the general text. Every path ends in a text id, so Reason
 * always has one to look up.
 */
#include "core/net/LoadErrorText.h"

#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

namespace {

// The engine's codes (Chromium's net errors) that the page names in words.
enum EngineCode {
    // These values are compared with the numbers the engine reports, so they must not be
    // renumbered. A new name changes nothing until ReasonTextId has a case for it.
    TimedOut = -7,
    FileNotFound = -6,
    AccessDenied = -10,
    NetworkChanged = -21,
    ConnectionClosed = -100,
    ConnectionReset = -101,
    ConnectionRefused = -102,
    ConnectionAborted = -103,
    ConnectionFailed = -104,
    NameNotResolved = -105,
    InternetDisconnected = -106,
    SslProtocolError = -107,
    AddressUnreachable = -109,
    TunnelConnectionFailed = -111,
    SslVersionOrCipherMismatch = -113,
    ConnectionTimedOut = -118,
    ProxyConnectionFailed = -130,
    NameResolutionFailed = -137,
    CertDateInvalid = -201,
    CertAuthorityInvalid = -202,
    InvalidUrl = -300,
    DisallowedUrlScheme = -301,
    UnknownUrlScheme = -302,
    TooManyRedirects = -310,
    UnsafePort = -312,
    InvalidResponse = -320,
    EmptyResponse = -324,
};

// Families by range, as the engine numbers them.
constexpr int FirstCertificateError = -299;
// The codes are negative, so the first of the range is the lower number.
constexpr int LastCertificateError = -200;

} // namespace

int LoadErrorText::ReasonTextId(int engineCode)
{
    // Several names exist twice: a bare ConnectionRefused is the engine's negative code,
    // Text::ConnectionRefused the language id.
    switch (engineCode) {
    case ConnectionRefused:
        return Text::ConnectionRefused;
    case NameNotResolved:
    case NameResolutionFailed:
        return Text::ServerNameNotFound;
    case TimedOut:
    case ConnectionTimedOut:
        return Text::ServerTimedOut;
    case ConnectionClosed:
    case ConnectionReset:
    case ConnectionAborted:
        return Text::ConnectionClosed;
    case ConnectionFailed:
    case AddressUnreachable:
        return Text::ServerUnreachable;
    case InternetDisconnected:
        return Text::Offline;
    case FileNotFound:
        return Text::NoFileAtAddress;
    case AccessDenied:
        return Text::FileAccessDenied;
    case UnsafePort:
        return Text::UnsafePort;
    case InvalidUrl:
        return Text::InvalidAddress;
    case DisallowedUrlScheme:
    case UnknownUrlScheme:
        return Text::UnknownScheme;
    case TooManyRedirects:
        return Text::RedirectLoop;
    case InvalidResponse:
        return Text::BadResponse;
    case EmptyResponse:
        return Text::EmptyResponse;
    case SslProtocolError:
    case SslVersionOrCipherMismatch:
        return Text::SecureConnectionFailed;
    case CertDateInvalid:
        return Text::CertificateDate;
    case CertAuthorityInvalid:
        return Text::CertificateAuthority;
    case TunnelConnectionFailed:
    case ProxyConnectionFailed:
        return Text::ProxyUnreachable;
    case NetworkChanged:
        return Text::NetworkChanged;
    default:
        break;
    }
    // Named certificate codes have returned above, so -201 gets the date text while -210 gets this
    // one; -300 lies just outside the range and has its own case.
    if (engineCode >= FirstCertificateError && engineCode <= LastCertificateError)
        return Text::CertificateInvalid;
    // Zero and positive numbers end here too.
    return Text::PageNotLoaded;
}

QString LoadErrorText::Reason(int engineCode)
{
    return GetLangString(ReasonTextId(engineCode));
}
