/*
 * Declares the few audio-unit types and function pointers that a host binding needs, so that it
 * can call them by their usual names without the system's headers. A loader must have filled a
 * pointer before it is called.
 */
#pragma once

#include <cstdint>

// The functions of AudioUnit and AudioToolbox that an audio-unit host binding calls, resolved at
// run time by `AudioUnitLoader` and `AudioToolboxLoader`.

namespace varno {

using AudioUnit = struct ComponentInstanceRecord*;
using OSStatus = std::int32_t;
using AudioUnitPropertyID = std::uint32_t;
using AudioUnitScope = std::uint32_t;
using AudioUnitElement = std::uint32_t;
using AudioUnitRenderActionFlags = std::uint32_t;
using AUEventListenerRef = struct AUEventListenerRecord*;
// Left incomplete, as they are only passed by pointer here.
struct AudioTimeStamp;
struct AudioBufferList;
struct AudioUnitEvent;

// `dataSize` goes both ways: the caller gives the room at `data` and gets back the size of the
// property's value.
extern OSStatus (*AudioUnitGetProperty)(AudioUnit unit, AudioUnitPropertyID property,
                                        AudioUnitScope scope, AudioUnitElement element, void* data,
                                        std::uint32_t* dataSize);
extern OSStatus (*AudioUnitRender)(AudioUnit unit, AudioUnitRenderActionFlags* actionFlags,
                                   const AudioTimeStamp* timeStamp, std::uint32_t outputBus,
                                   std::uint32_t frameCount, AudioBufferList* data);
extern OSStatus (*AUEventListenerNotify)(AUEventListenerRef sendingListener, void* sendingObject,
                                         const AudioUnitEvent* event);

} // namespace varno
