// The names and string ids stored with widgets (image names, label and text
// button string ids).
#pragma once

namespace lite {

// The pooled copy of s ("" for nullptr). Each distinct string is kept once
// for the life of the process: a pointer a getter handed out stays valid and
// unchanged while another thread (an animation thread loading the next
// frame) stores a new name. The names come from the product's images and
// language tags, so the pool stays small. Callable from any thread.
const char* pooledString(const char* s);

}  // namespace lite
