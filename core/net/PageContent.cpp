/*
 * Holds the page content switches and two list styles as atomics, so they can be read without a
 * lock while another thread writes. Each switch setter goes through setFlag, which calls the one
 * registered listener only after a real change. A mutex guards the listener, since a std::function
 * must not be copied while it is being replaced.
 */
#include "core/net/PageContent.h"

#include <QMutex>

#include <atomic>

namespace {

// Indexes the flags array, with FlagCount last as its size. A new entry needs its own true in the
// initialiser, or it starts switched off.
enum Flag { Images, Video, BgSound, Scripts, Java, ActiveX, Flash, FlagCount };

std::atomic<bool> flags[FlagCount] = {true, true, true, true, true, true, true};

QMutex listenerMutex;
std::function<void()> contentListener;

void setFlag(Flag flag, bool on)
{
    // Storing and fetching the old value is one step, so of two threads setting the same new value
    // only one goes on to the listener.
    if (flags[flag].exchange(on) == on)
        return;
    std::function<void()> listener;
    {
        // The copy is called after the lock is released, so a listener may replace itself without
        // a deadlock; one just removed may still get a last call.
        QMutexLocker lock(&listenerMutex);
        listener = contentListener;
    }
    if (listener)
        listener();
}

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

void SetPageImagesOption(bool on) { setFlag(Images, on); }
bool GetPageImagesOption() { return flags[Images]; }
void SetPageVideoOption(bool on) { setFlag(Video, on); }
bool GetPageVideoOption() { return flags[Video]; }
void SetPageBgSoundOption(bool on) { setFlag(BgSound, on); }
bool GetPageBgSoundOption() { return flags[BgSound]; }
void SetPageScriptsOption(bool on) { setFlag(Scripts, on); }
bool GetPageScriptsOption() { return flags[Scripts]; }
void SetPageJavaOption(bool on) { setFlag(Java, on); }
bool GetPageJavaOption() { return flags[Java]; }
void SetPageActiveXOption(bool on) { setFlag(ActiveX, on); }
bool GetPageActiveXOption() { return flags[ActiveX]; }
void SetPageFlashOption(bool on) { setFlag(Flash, on); }
bool GetPageFlashOption() { return flags[Flash]; }

void SetPageContentListener(std::function<void()> listener)
{
    QMutexLocker lock(&listenerMutex);
    contentListener = std::move(listener);
}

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
