#pragma once

#include <QString>

// The program's few registry writes and reads, the hand-over file through
// which a second launcher passes a URL on, and the associations that make
// Taliro Pro the default browser. The registry is Platform::Registry; the
// associations, the default-browser test and autostart also keep the
// freedesktop files (see DesktopIntegration) in step, because those are what
// a Linux desktop follows.

// Value types, by their classic numbers.
constexpr int RegSz = 1;
constexpr int RegBinary = 3;
constexpr int RegDword = 4;

inline const QString HkeyClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT");
inline const QString HkeyCurrentUser = QStringLiteral("HKEY_CURRENT_USER");
inline const QString HkeyLocalMachine = QStringLiteral("HKEY_LOCAL_MACHINE");
inline const QString HkeyUsers = QStringLiteral("HKEY_USERS");

// Writes the text as a value of the type: RegDword reads it as a decimal
// number (empty gives 0), every other type stores the text as text. False
// when the key cannot take the value or the registry cannot be written.
bool RegWriteValue(const QString &root, const QString &subkey, const QString &name, const QString &text, int type);

// Gives the value as text (a number in decimal) and its type; a missing key
// or value gives an empty text and type 0. Always true.
bool RegReadValue(const QString &root, const QString &subkey, const QString &name, QString &out, int &type);

// The hand-over file "temp.url" in the private data folder. The writer
// replaces it atomically and reports failure; the reader returns its first
// line once and removes the file, so a URL is never opened twice. The URL is
// data for the browser to open, never a command-line switch.
bool WriteTempUrlFile(const QString &url);
QString ReadTempUrlFile();
// The whole hand-over file, read once the same way: the launcher's
// hand-over puts the browser's switches on the lines after the URL.
QString ReadTempUrlFileText();

// A hand-over file that nobody read: "temp.url" left by a second start whose
// programs were killed before the hand-over was read, or "start.url", which
// earlier versions wrote for the browser's start. Either may hold a password
// in its address. Only the launcher that has just taken the link calls it, when
// no hand-over can be under way.
void RemoveLeftHandOverFiles();

// The launcher passes its own path; for autostart its path followed by
// " -tray" (AutostartCommand), or an empty text to switch autostart off.
bool IsDefaultBrowser(const QString &text);
bool IsAutostartEnabled(const QString &text);
void SetAutostart(const QString &text);
QString AutostartCommand(const QString &programPath);

// The open command the registrations store: the quoted path, then "%1".
QString OpenCommand(const QString &programPath);

void RegisterFileType(const QString &root, const QString &type, const QString &programPath);
void RegisterFileTypeInAllRoots(const QString &type, const QString &programPath);
void RegisterProtocol(const QString &protocol, const QString &programPath);
// Registers the file types and protocols and makes Taliro Pro the user's
// default browser, in the registry and on the desktop.
void RegisterAssociations(const QString &programPath);
