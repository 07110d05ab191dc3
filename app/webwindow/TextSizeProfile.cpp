/*
 * Moves the text size and the synch flag between the registry and CWebProfile, which holds the
 * running values. Load and Save go through the free functions at the end, and the two conversion
 * functions keep the stored form, one less than the size, out of the rest of the program.
 */
#include "app/webwindow/TextSizeProfile.h"

#include "core/program/CRegistry.h"
#include "platform/Registry.h"
#include "webview/CWebProfile.h"

using Platform::Registry;
using Platform::RegistryEntry;
using Platform::RegistryValue;

namespace {

const QString kTextSize = QStringLiteral("TextSize");
const QString kSynchText = QStringLiteral("isSynchText");

RegistryEntry numberEntry(const QString &name, quint32 number)
{
    RegistryValue value;
    value.type = RegistryValue::Number;
    value.number = number;
    return {TextSizeProfile::Key(), name, value};
}

} // namespace

int TextSizeProfile::SizeFromStored(quint32 stored)
{
    // A stored 2 has no case of its own because it means size 3, the default, which unknown
    // numbers get too.
    switch (stored) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 3:
        return 4;
    case 4:
        return 5;
    default:
        return DefaultSize;
    }
}

quint32 TextSizeProfile::StoredFromSize(int size)
{
    if (size < MinSize || size > MaxSize)
        size = DefaultSize;
    return quint32(size - 1);
}

QString TextSizeProfile::Key()
{
    return QStringLiteral("HKEY_CURRENT_USER\\") + CRegistry::RegistryKeyPath
        + QStringLiteral("\\International\\Scripts\\3");
}

void TextSizeProfile::Load()
{
    // The fallback is given in stored form, so a missing value goes 3 to 2 and back to 3.
    SetProgramTextSize(SizeFromStored(Registry::number(Key(), kTextSize, StoredFromSize(DefaultSize))));
    SetSynchText(Registry::number(Key(), kSynchText, 1) != 0);
}

bool TextSizeProfile::Save()
{
    const quint32 stored = StoredFromSize(GetProgramTextSize());
    // The same stored number goes under both size names, and the font names are fixed, so saving
    // overwrites other fonts kept there.
    return Registry::setValues({
        numberEntry(kTextSize, stored),
        numberEntry(kSynchText, IsSynchText() ? 1 : 0),
        Registry::textEntry(Key(), QStringLiteral("IEFixedFontName"), QStringLiteral("Courier")),
        numberEntry(QStringLiteral("IEFontSize"), stored),
        Registry::textEntry(Key(), QStringLiteral("IEPropFontName"), QStringLiteral("Comic Sans MS")),
    });
}

int GetProgramTextSize()
{
    return CWebProfile::TextSize();
}

void SetProgramTextSize(int size)
{
    // An out-of-range size becomes the default, not the nearest limit: 9 gives 3, not 5.
    if (size < TextSizeProfile::MinSize || size > TextSizeProfile::MaxSize)
        size = TextSizeProfile::DefaultSize;
    CWebProfile::SetTextSize(size);
}

bool IsSynchText()
{
    return CWebProfile::IsSynchText();
}

void SetSynchText(bool on)
{
    CWebProfile::SetSynchText(on);
}
