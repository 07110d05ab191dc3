#include "core/LoadErrorText.h"

#include "core/CDatabaseManager.h"

namespace {

// The engine's codes (Chromium's net errors) that the page names in words.
enum EngineCode {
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
constexpr int LastCertificateError = -200;

enum Text {
    GeneralText = 12602,
    RefusedText = 12603,
    NameNotFoundText = 12604,
    TimedOutText = 12605,
    ClosedText = 12606,
    UnreachableText = 12607,
    OfflineText = 12608,
    NoFileText = 12609,
    AccessDeniedText = 12610,
    UnsafePortText = 12611,
    InvalidAddressText = 12612,
    UnknownSchemeText = 12613,
    RedirectLoopText = 12614,
    BadResponseText = 12615,
    SecureSetupText = 12616,
    CertificateText = 12617,
    CertificateDateText = 12618,
    CertificateAuthorityText = 12619,
    ProxyText = 12620,
    EmptyResponseText = 12621,
    NetworkChangedText = 12622,
};

} // namespace

int LoadErrorText::ReasonTextId(int engineCode)
{
    switch (engineCode) {
    case ConnectionRefused:
        return RefusedText;
    case NameNotResolved:
    case NameResolutionFailed:
        return NameNotFoundText;
    case TimedOut:
    case ConnectionTimedOut:
        return TimedOutText;
    case ConnectionClosed:
    case ConnectionReset:
    case ConnectionAborted:
        return ClosedText;
    case ConnectionFailed:
    case AddressUnreachable:
        return UnreachableText;
    case InternetDisconnected:
        return OfflineText;
    case FileNotFound:
        return NoFileText;
    case AccessDenied:
        return AccessDeniedText;
    case UnsafePort:
        return UnsafePortText;
    case InvalidUrl:
        return InvalidAddressText;
    case DisallowedUrlScheme:
    case UnknownUrlScheme:
        return UnknownSchemeText;
    case TooManyRedirects:
        return RedirectLoopText;
    case InvalidResponse:
        return BadResponseText;
    case EmptyResponse:
        return EmptyResponseText;
    case SslProtocolError:
    case SslVersionOrCipherMismatch:
        return SecureSetupText;
    case CertDateInvalid:
        return CertificateDateText;
    case CertAuthorityInvalid:
        return CertificateAuthorityText;
    case TunnelConnectionFailed:
    case ProxyConnectionFailed:
        return ProxyText;
    case NetworkChanged:
        return NetworkChangedText;
    default:
        break;
    }
    if (engineCode >= FirstCertificateError && engineCode <= LastCertificateError)
        return CertificateText;
    return GeneralText;
}

QString LoadErrorText::Reason(int engineCode)
{
    return GetLangString(ReasonTextId(engineCode));
}
