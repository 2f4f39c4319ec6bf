#pragma once

#include <cstdint>

// The two calls of the system's COM stream that the FL Studio binding makes, so that its state
// record is read on Linux too, where the fuzzer runs. Not the system's layout: nothing here crosses
// into another program.

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

// Released through its interface, never deleted through it: no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

struct IStream {
    virtual HRESULT Read(void* to, ULONG count, ULONG* done) = 0;
    virtual HRESULT Write(const void* from, ULONG count, ULONG* done) = 0;
};

#pragma GCC diagnostic pop
