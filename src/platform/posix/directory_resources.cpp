/*
 * Loads the regular files of one folder below the root whose names pass the extension filter, each
 * with its full bytes. Names are gathered and sorted first, then each file is checked and read;
 * one that fails is skipped without ending the pass.
 */
#include "platform/posix/directory_resources.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace orvex {

std::vector<ResourceFile> DirectoryResources::folder(const std::string& name,
                                                     const std::vector<std::string>& extensions) {
    std::vector<ResourceFile> out;
    if (name.find("..") != std::string::npos) return out;
    const std::string dir = root_ + "/" + name;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.empty() || n[0] == '.' || !hasExtension(n, extensions)) continue;
        names.push_back(n);
    }
    ::closedir(d);
    // readdir promises no order, so sorting by bytes gives callers the same sequence on each run.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const std::string path = dir + "/" + n;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) > maxFileBytes) continue;
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        ResourceFile f;
        f.name = n;
        f.bytes.resize(std::size_t(st.st_size));
        // A file that became shorter after stat fails this read and is left out rather than
        // returned half filled.
        if (st.st_size > 0 && !in.read(reinterpret_cast<char*>(f.bytes.data()), st.st_size)) continue;
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace orvex
