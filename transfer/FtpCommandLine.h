#pragma once

#include <QString>

// FTP transfers asked for by the "-ftp" element of the command line, such as
// <ftp op="UL" host="ftp.example" port="21" username="me" local="/home/me/a.txt"
// remote="/incoming" isoverride="true"/>. No password travels on the command
// line: it comes from the stored login of the host and user, or the login
// dialog asks for it. The transfer is handed to the file transfer panel;
// false when none was (not an "<ftp" element, a missing local file, a remote
// path without a file name, a login called off, no panel).
bool StartFtpUploadFromCommandLine(const QString &element);
bool StartFtpDownloadFromCommandLine(const QString &element);
