#include "Kiv/System/Commons/Diagnostics/TraceControllerInternal.hpp"

#include "Kiv/BasicString.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Diagnostics/TraceController.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::System::Commons::Diagnostics
{

void TraceControllerInternal::LoadTracepointLibrary()
{
    String path;
    if (!Configuration::PlaceholderExpression().TryResolve(tracepointLibraryPath, path))
    {
        throw InvalidConfigException("Could not resolve path to internal tracepoint library.");
    }
    if (this->providerLoaded)
    {
        throw InvalidOperationException("TracepointInternalLib is already loaded");
    }
    this->tracepointLibrary.Load(path);
    this->providerLoaded = true;
}

void TraceControllerInternal::UnloadTracepointLibrary()
{
    TraceController& controller = Kiv::Singleton<TraceController>::GetInstance();
    for (const String& name : controller.ListSessions())
    {
        if (controller.IsSessionEnabled(name))
        {
            throw InvalidOperationException(
                "All lttng trace sessions must be stopped before unloading TracepointInternalLib ");
        }
    }
    this->tracepointLibrary.Unload();
    this->providerLoaded = false;
}

} // namespace Kiv::System::Commons::Diagnostics
