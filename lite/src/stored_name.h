// An image name or string id stored with a widget and handed out by its
// getter as a plain pointer (toolkit lock held for both).
#pragma once

#include <string>

namespace lite {

// Each new value goes into the next of a few buffers, so a pointer handed
// out stays valid and unchanged while the next values are stored: a page
// dump logging a name on the UI thread while an animation thread stores the
// next frame's name reads the whole old name, never freed or half-written
// memory. The oldest buffer is reused, so the memory stays bounded.
class StoredName {
public:
    void set(const char* s)
    {
        current_ = (current_ + 1) % kBuffers;
        buffers_[current_] = s != nullptr ? s : "";
    }

    const char* get() const { return buffers_[current_].c_str(); }

    // How many further values a handed-out pointer outlives.
    static constexpr int kKeptAfter = 7;

private:
    static constexpr int kBuffers = kKeptAfter + 1;
    std::string buffers_[kBuffers];
    int current_ = 0;
};

}  // namespace lite
