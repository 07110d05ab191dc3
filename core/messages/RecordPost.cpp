/*
 * Wraps text in a heap record and posts it, so the text does not depend on the caller's string.
 */
#include "core/messages/RecordPost.h"

namespace WinMsgCom {

ObjectWrapperEx::CStringEx *NewTextRecord(const QString &text)
{
    // Made with autoDelete, since receiver and failed post alike give it up through Release.
    auto *record = new ObjectWrapperEx::CStringEx(true);
    record->SetString(text);
    return record;
}

bool PostText(Platform::Hwnd to, quint32 msg, Platform::WParam wParam, const QString &text)
{
    return PostRecord(to, msg, wParam, NewTextRecord(text));
}

bool PostTextToThread(Platform::ThreadId to, quint32 msg, Platform::WParam wParam, const QString &text)
{
    return PostRecordToThread(to, msg, wParam, NewTextRecord(text));
}

} // namespace WinMsgCom
