#pragma once

#include <QByteArray>
#include <QString>

// Where updates come from and how they are trusted. Read from the registry;
// tests fill it in directly.
struct UpdateSettings
{
    // Host name (with an optional ":port") of the update server; HTTPS only.
    QString server;
    QString userName;
    // Never logged or shown.
    QString password;
    // Key the update files are enciphered with.
    QString cipherKey;
    // Ed25519 public key the update list must be signed with; without one
    // every list is refused.
    QByteArray publicKey;
    // The folder updates install into, and the updater's own folder; both end with '/'.
    QString programFolder;
    QString updateFolder;
    // Certificates to trust instead of the system's; empty: the HTTP client's setting.
    QString caFile;
    // Time a closing browser gets to release its files before they are replaced.
    int releaseWaitMs = 3000;

    // The account from UpdateServerAccount, the keys and folders from their settings.
    static UpdateSettings load();
    static QString key();
    // The public key as stored: base64 of its 32 bytes.
    static QByteArray decodePublicKey(const QString &text);
};
