#pragma once

#include "ossaril/CTalUnknown.h"

#include <QFile>
#include <QString>
#include <QtDebug>

#include <dlfcn.h>

// Loads a component library by path and obtains one interface of one of its
// components through the library's class-object entry point. The library
// itself stays loaded for the rest of the process.
template<class T>
class DLL
{
public:
    DLL() = default;
    virtual ~DLL() { Release(); }
    DLL(const DLL &) = delete;
    DLL &operator=(const DLL &) = delete;

    // Replaces any interface held before. Null on failure, with errorText()
    // telling which step failed.
    T *LoadDLL(const TalGuid &classId, const TalGuid &interfaceId, const QString &libraryPath)
    {
        Release();
        CTalUnknown *classObject = nullptr;
        if (CreateDLL(classId, interfaceId, reinterpret_cast<void **>(&classObject), libraryPath) < 0 || !classObject)
            return nullptr;
        m_classObject = classObject;
        void *found = nullptr;
        if (m_classObject->QueryInterface(interfaceId, &found) < 0 || !found) {
            Release();
            m_errorText = QStringLiteral("LoadDLL - QueryInterface Failed");
            return nullptr;
        }
        m_interface = static_cast<T *>(found);
        return m_interface;
    }

    virtual TalResult CreateDLL(const TalGuid &classId, const TalGuid &interfaceId, void **out,
                                const QString &libraryPath)
    {
        *out = nullptr;
        // RTLD_LOCAL keeps the library's own symbols out of the program's.
        void *module = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
        const auto entry = module ? reinterpret_cast<TalGetClassObject>(dlsym(module, kTalGetClassObjectName))
                                  : nullptr;
        if (!entry) {
            const char *why = dlerror();
            qWarning("cannot load component library %s: %s", qPrintable(libraryPath), why ? why : "no entry point");
            if (module)
                dlclose(module);
            m_errorText = QStringLiteral("CreateDLL Failed");
            return kTalFail;
        }
        return entry(&classId, &interfaceId, out);
    }

    void Release()
    {
        if (m_interface)
            m_interface->Release();
        if (m_classObject)
            m_classObject->Release();
        m_interface = nullptr;
        m_classObject = nullptr;
    }

    T *interfacePointer() const { return m_interface; }
    QString errorText() const { return m_errorText; }

private:
    CTalUnknown *m_classObject = nullptr;
    T *m_interface = nullptr;
    QString m_errorText;
};
