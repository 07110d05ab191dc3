#include "core/PageContent.h"

#include <atomic>

namespace {

enum Flag { Images, Video, BgSound, Scripts, Java, ActiveX, Flash, FlagCount };

std::atomic<bool> flags[FlagCount] = {true, true, true, true, true, true, true};

std::atomic<quint32> transferListStyle{0x0008E0D1};
std::atomic<quint32> ftpFileListStyle{0x0008E002};

std::atomic<quint32> *styleOf(int kind)
{
    switch (kind) {
    case CResourceManager::TransferList:
        return &transferListStyle;
    case CResourceManager::FtpFileList:
        return &ftpFileListStyle;
    default:
        return nullptr;
    }
}

} // namespace

void SetPageImagesOption(bool on) { flags[Images] = on; }
bool GetPageImagesOption() { return flags[Images]; }
void SetPageVideoOption(bool on) { flags[Video] = on; }
bool GetPageVideoOption() { return flags[Video]; }
void SetPageBgSoundOption(bool on) { flags[BgSound] = on; }
bool GetPageBgSoundOption() { return flags[BgSound]; }
void SetPageScriptsOption(bool on) { flags[Scripts] = on; }
bool GetPageScriptsOption() { return flags[Scripts]; }
void SetPageJavaOption(bool on) { flags[Java] = on; }
bool GetPageJavaOption() { return flags[Java]; }
void SetPageActiveXOption(bool on) { flags[ActiveX] = on; }
bool GetPageActiveXOption() { return flags[ActiveX]; }
void SetPageFlashOption(bool on) { flags[Flash] = on; }
bool GetPageFlashOption() { return flags[Flash]; }

quint32 CResourceManager::GetWindowStyle(int kind)
{
    const auto *style = styleOf(kind);
    return style ? style->load() : 0;
}

void CResourceManager::SetWindowStyle(int kind, quint32 value)
{
    if (auto *style = styleOf(kind))
        style->store(value);
}

CResourceManager &GetResourceManager()
{
    static CResourceManager manager;
    return manager;
}
