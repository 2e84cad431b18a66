// The caller's work buffer, handed out front to back. Nothing is ever
// placed beyond its end; a stage that does not fit fails instead.
#pragma once

#include <stdint.h>

namespace zef {

struct WorkSpace {
    uint8_t* base = nullptr;
    uint32_t size = 0;
    uint32_t used = 0;

    uint32_t remaining() const { return size - used; }
    uint8_t* next() const { return base + used; }

    // Pads to the alignment (relative to the real address), then takes
    // bytes; null when they do not fit.
    void* take(uint32_t bytes, uint32_t align = 4)
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(base + used);
        const uint32_t pad = static_cast<uint32_t>((align - at % align) % align);
        if (pad > remaining() || bytes > remaining() - pad) {
            return nullptr;
        }
        void* p = base + used + pad;
        used += pad + bytes;
        return p;
    }

    // Room for n records of T at T's alignment.
    template <typename T>
    T* takeArray(uint32_t n)
    {
        if (n > 0xFFFFFFFFu / sizeof(T)) {
            return nullptr;
        }
        return static_cast<T*>(take(static_cast<uint32_t>(sizeof(T) * n), alignof(T)));
    }

    // Moves the start to the alignment without taking anything else.
    bool align(uint32_t a) { return take(0, a) != nullptr; }
};

}  // namespace zef
