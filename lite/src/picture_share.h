// One decoded copy of a picture file for every widget that shows it
// (toolkit lock held).
#pragma once

#include <directfb.h>

#include <sys/stat.h>

namespace lite {

// The decoded picture of the file st describes when one is held for that
// file as it is on disk now (same size and change time), counted for one
// more user; null otherwise.
IDirectFBSurface* sharedPicture(const struct stat& st);

// Holds pic as the decoded picture of the file st describes, for its one
// user so far.
void sharePicture(IDirectFBSurface* pic, const struct stat& st);

// Lets one user go: true when pic is no shared picture or that was its last
// user, so that the caller frees it.
bool lastUserOf(IDirectFBSurface* pic);

}  // namespace lite
