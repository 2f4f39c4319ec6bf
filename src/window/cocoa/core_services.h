#pragma once

#include <cstdint>

// The Component Manager functions of CoreServices, resolved at run time by `CoreServicesLoader`.

namespace varno {

using ComponentInstance = struct ComponentInstanceRecord*;
using Component = struct ComponentRecord*;
using Handle = char**;
using OSErr = std::int16_t;
struct ComponentDescription;

extern void (*SetComponentInstanceStorage)(ComponentInstance instance, Handle storage);
extern Handle (*GetComponentInstanceStorage)(ComponentInstance instance);
extern OSErr (*GetComponentInfo)(Component component, ComponentDescription* description,
                                 Handle name, Handle info, Handle icon);

} // namespace varno
