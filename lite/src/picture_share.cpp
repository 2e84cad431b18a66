// Widgets that show one picture file share its decoded pixels: the pages
// load the same icons, headlines and buttons many times over. A shared
// picture is only ever drawn from, never drawn on, so no user can change
// what another shows. It stays as long as a user holds it; a file changed
// on disk since is decoded afresh for the next user, the old pixels staying
// with the users that have them.
#include "picture_share.h"

#include "toolkit.h"

#include <map>
#include <mutex>
#include <utility>

namespace lite {

namespace {

using FileId = std::pair<dev_t, ino_t>;

struct Shared {
    FileId id;
    off_t size = 0;
    timespec changed{};
    unsigned users = 0;
};

struct Registry {
    std::mutex mutex;
    std::map<IDirectFBSurface*, Shared> byPicture;
    // The picture new users of a file get: the one decoded last. A file is
    // known by its device and inode, whichever path names it.
    std::map<FileId, IDirectFBSurface*> byFile;
};

// Animation threads may still release pictures while the process exits:
// the registry is never destroyed.
Registry& registry()
{
    static auto* r = new Registry;
    return *r;
}

bool sameFile(const Shared& s, const struct stat& st)
{
    return s.size == st.st_size &&
           s.changed.tv_sec == st.st_mtim.tv_sec && s.changed.tv_nsec == st.st_mtim.tv_nsec;
}

}  // namespace

IDirectFBSurface* sharedPicture(const struct stat& st)
{
    Registry& r = registry();
    SmallLock g(r.mutex);
    const auto latest = r.byFile.find(FileId{st.st_dev, st.st_ino});
    if (latest == r.byFile.end()) {
        return nullptr;
    }
    Shared& s = r.byPicture[latest->second];
    if (!sameFile(s, st)) {
        return nullptr;
    }
    ++s.users;
    return latest->second;
}

void sharePicture(IDirectFBSurface* pic, const struct stat& st)
{
    Registry& r = registry();
    SmallLock g(r.mutex);
    Shared& s = r.byPicture[pic];
    s.id = FileId{st.st_dev, st.st_ino};
    s.size = st.st_size;
    s.changed = st.st_mtim;
    s.users = 1;
    r.byFile[s.id] = pic;
}

bool lastUserOf(IDirectFBSurface* pic)
{
    Registry& r = registry();
    SmallLock g(r.mutex);
    const auto it = r.byPicture.find(pic);
    if (it == r.byPicture.end()) {
        return true;
    }
    if (--it->second.users > 0) {
        return false;
    }
    const auto latest = r.byFile.find(it->second.id);
    if (latest != r.byFile.end() && latest->second == pic) {
        r.byFile.erase(latest);
    }
    r.byPicture.erase(it);
    return true;
}

}  // namespace lite
