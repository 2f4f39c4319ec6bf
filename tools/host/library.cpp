/*
 * Loads a plug-in file and gets factories and instances out of it. The entry's `init` has to
 * succeed before a factory is asked for, and `deinit` has to run before the file is unloaded;
 * constructor and destructor keep that order.
 */
#include "host/library.h"

#include "host/fail.h"

#include <dlfcn.h>

namespace devhost {

// `RTLD_NOW` makes a missing symbol fail here rather than at some later call.
Library::Library(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle)
        fail(std::string("cannot load the plug-in: ") + dlerror());
    entryRecord = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
    if (!entryRecord || !entryRecord->init(path.c_str()))
        fail(path + " is not a working CLAP plug-in");
}

Library::~Library() {
    entryRecord->deinit();
    dlclose(handle);
}

const clap_plugin_factory_t& Library::pluginFactory() const {
    return *static_cast<const clap_plugin_factory_t*>(factory(CLAP_PLUGIN_FACTORY_ID));
}

const clap_preset_discovery_factory_t& Library::presetFactory() const {
    const void* found = factory(CLAP_PRESET_DISCOVERY_FACTORY_ID);
    return *static_cast<const clap_preset_discovery_factory_t*>(found);
}

// Never returns null, as `fail` does not return, so callers may dereference the result.
const void* Library::factory(const char* id) const {
    const void* found = entryRecord->get_factory(id);
    if (!found)
        fail(std::string("the plug-in has no ") + id);
    return found;
}

const clap_plugin_t* Library::createPlugin(const Host& host) const {
    const clap_plugin_factory_t& plugins = pluginFactory();
    const clap_plugin_descriptor_t* first = plugins.get_plugin_descriptor(&plugins, 0);
    // A null result, for a file without plug-ins, ends the program in the constructor of `Plugin`.
    return first ? plugins.create_plugin(&plugins, &host.record(), first->id) : nullptr;
}

} // namespace devhost
