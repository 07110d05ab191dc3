#include "tests/common/KeyringPrompter.h"

#include <dlfcn.h>

namespace {

// The library comes with gnome-keyring; its headers only with gcr's GTK
// development files, which nothing else here needs, so the few calls are
// looked up by name.
constexpr char kGcrLibrary[] = "libgcr-base-3.so.1";

using StartPrompter = const char *(*)();
using ExpectPassword = void (*)(const char *password, const char *firstProperty, ...);
using PrompterExpects = int (*)();
using StopPrompter = void (*)();

template<typename Function>
Function gcrCall(void *library, const char *name)
{
    return reinterpret_cast<Function>(::dlsym(library, name));
}

} // namespace

KeyringPrompter::~KeyringPrompter()
{
    stop();
}

bool KeyringPrompter::start(const QString &password, QString &why)
{
    m_library = ::dlopen(kGcrLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        why = QStringLiteral("%1 cannot be loaded (scripts/setup installs it): %2")
                  .arg(QLatin1String(kGcrLibrary), QString::fromLocal8Bit(::dlerror()));
        return false;
    }
    const auto startPrompter = gcrCall<StartPrompter>(m_library, "gcr_mock_prompter_start");
    const auto expectPassword = gcrCall<ExpectPassword>(m_library, "gcr_mock_prompter_expect_password_ok");
    if (!startPrompter || !expectPassword || !gcrCall<PrompterExpects>(m_library, "gcr_mock_prompter_is_expecting")
        || !gcrCall<StopPrompter>(m_library, "gcr_mock_prompter_stop")) {
        why = QStringLiteral("%1 has no stand-in prompter").arg(QLatin1String(kGcrLibrary));
        ::dlclose(m_library);
        m_library = nullptr;
        return false;
    }
    m_busName = QString::fromUtf8(startPrompter());
    expectPassword(password.toUtf8().constData(), nullptr);
    return true;
}

void KeyringPrompter::stop()
{
    if (!m_library)
        return;
    gcrCall<StopPrompter>(m_library, "gcr_mock_prompter_stop")();
    // Left loaded: gcr registers its types with GLib for the process's life.
    m_library = nullptr;
    m_busName.clear();
}

bool KeyringPrompter::answered() const
{
    return m_library && !gcrCall<PrompterExpects>(m_library, "gcr_mock_prompter_is_expecting")();
}
