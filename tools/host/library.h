#pragma once

#include "clap/abi/preset_discovery.h"
#include "host/host.h"

#include <string>

namespace devhost {

/// A loaded plug-in file. It must outlive whatever its factories make.
class Library {
public:
    /// Ends the program unless the file is a CLAP plug-in.
    explicit Library(const std::string& path);
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    const clap_plugin_entry_t& entry() const { return *entryRecord; }
    const clap_plugin_factory_t& pluginFactory() const;
    const clap_preset_discovery_factory_t& presetFactory() const;

    /// A new instance of the file's first plug-in, for a `Plugin` to take over.
    const clap_plugin_t* createPlugin(const Host& host) const;

private:
    const void* factory(const char* id) const;

    void* handle;
    const clap_plugin_entry_t* entryRecord;
};

} // namespace devhost
