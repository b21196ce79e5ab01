/*
 * Exports the table a CLAP host looks up once it has loaded the library, and through it the
 * factory that builds plugin instances. The host calls init, asks for the factory by id, then
 * creates plugins. Creation yields null unless MessageLoop reports the entry as initialised, so
 * init has to come first.
 */
#include "platform/clap/ClapAbi.h"
#include "platform/clap/ClapPlugin.h"
#include "platform/clap/MessageLoop.h"

#include <cstring>
#include <new>

namespace
{
using zeltvesk::clap::ClapPlugin;
using zeltvesk::clap::MessageLoop;

const clap_plugin_factory_t pluginFactory {
    [](const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [](const clap_plugin_factory_t*, uint32_t index) -> const clap_plugin_descriptor_t* {
        return index == 0 ? &ClapPlugin::descriptor : nullptr;
    },
    [](const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId) -> const clap_plugin_t* {
        if (! MessageLoop::isEntryInitialised() || host == nullptr || ! clap_version_is_compatible(host->clap_version)
            || pluginId == nullptr || std::strcmp(pluginId, ClapPlugin::descriptor.id) != 0)
            return nullptr;

        // A failed allocation becomes a null result here, which a C caller can handle, instead of
        // a std::bad_alloc crossing the C interface.
        auto* instance = new (std::nothrow) ClapPlugin(host);
        return instance != nullptr ? instance->getClapPlugin() : nullptr;
    },
};

bool entryInit(const char* pluginPath)
{
    if (pluginPath == nullptr)
        return false;
    MessageLoop::entryInitialised();
    return true;
}

void entryDeinit() { MessageLoop::entryDeinitialised(); }

const void* entryGetFactory(const char* factoryId)
{
    return factoryId != nullptr && std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &pluginFactory : nullptr;
}
}

extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry {
    CLAP_VERSION_INIT,
    entryInit,
    entryDeinit,
    entryGetFactory,
};
