#pragma once

#include "core/storage/IXmlParser.h"

#include <QtGlobal>

#include <functional>

// Process-wide switches for the kinds of page content the web views load or
// run. Any thread may read them while a page loads; all are on at start.
void SetPageImagesOption(bool on);
bool GetPageImagesOption();
void SetPageVideoOption(bool on);
bool GetPageVideoOption();
void SetPageBgSoundOption(bool on);
bool GetPageBgSoundOption();
void SetPageScriptsOption(bool on);
bool GetPageScriptsOption();
void SetPageJavaOption(bool on);
bool GetPageJavaOption();
void SetPageActiveXOption(bool on);
bool GetPageActiveXOption();
void SetPageFlashOption(bool on);
bool GetPageFlashOption();
// Called on the changing thread after a switch changed its value, so that
// open pages follow it; one listener, an empty one removes it.
void SetPageContentListener(std::function<void()> listener);

// Hands out the list-control styles of the transfer panel and the FTP file
// manager. One instance lives for the whole run.
class CResourceManager : public XmlObj::XmlInterface::IXmlParser
{
public:
    enum StyleKind { TransferList = 1, FtpFileList = 12 };

    static quint32 GetWindowStyle(int kind);
    static void SetWindowStyle(int kind, quint32 style);

    bool ParseItems(XmlObj::Lines &) override { return false; }
    bool WriteItems(XmlObj::Lines *, XmlObj::Lines *) override { return false; }
    QString GetBeginTag() const override { return {}; }
    QString GetEndTag() const override { return {}; }
    QString GetItemPrefix() const override { return {}; }
};

CResourceManager &GetResourceManager();
