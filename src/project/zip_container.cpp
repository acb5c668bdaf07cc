#include "project/zip_container.h"

#include <zip.h>

#include <cstring>

namespace orvex {

namespace {
// A fixed time on every entry: the same work area makes the same bytes.
constexpr time_t kEntryTime = 946684800;  // 2000-01-01
}  // namespace

std::vector<std::uint8_t> writeZip(const std::vector<ZipEntry>& entries) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!mem) return {};
    zip_t* za = zip_open_from_source(mem, ZIP_TRUNCATE, &err);
    if (!za) {
        zip_source_free(mem);
        return {};
    }
    // The archive is built into mem, which must outlive zip_close.
    zip_source_keep(mem);
    bool ok = true;
    for (const ZipEntry& e : entries) {
        const void* data = e.bytes && !e.bytes->empty() ? static_cast<const void*>(e.bytes->data()) : "";
        const zip_uint64_t len = e.bytes ? e.bytes->size() : 0;
        zip_source_t* s = zip_source_buffer(za, data, len, 0);
        if (!s) {
            ok = false;
            break;
        }
        const zip_int64_t idx = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            zip_source_free(s);
            ok = false;
            break;
        }
        // The quickest level: libzip's default (the best) costs many times
        // as much for a few per cent, and the work area is written every second.
        zip_set_file_compression(za, zip_uint64_t(idx), e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, e.compress ? 1 : 0);
        zip_file_set_mtime(za, zip_uint64_t(idx), kEntryTime, 0);
    }
    if (!ok) {
        zip_discard(za);
        zip_source_free(mem);
        return {};
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(mem);
        return {};
    }
    std::vector<std::uint8_t> out;
    zip_stat_t st;
    if (zip_source_stat(mem, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(mem) == 0) {
        out.resize(std::size_t(st.size));
        const zip_int64_t n = out.empty() ? 0 : zip_source_read(mem, out.data(), out.size());
        if (n < 0 || std::uint64_t(n) != st.size) out.clear();
        zip_source_close(mem);
    }
    zip_source_free(mem);
    return out;
}

bool safeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
    return true;
}

ZipReader::ZipReader(const std::vector<std::uint8_t>& bytes, ZipLimits limits) {
    // libzip takes no bytes for an empty archive; a file is never one.
    if (bytes.empty()) {
        error_ = ZipError::Damaged;
        return;
    }
    zip_error_t err;
    zip_error_init(&err);
    // libzip reads the bytes in place: the caller's vector outlives the reader.
    zip_source_t* src = zip_source_buffer_create(bytes.empty() ? static_cast<const void*>("") : bytes.data(), bytes.size(), 0, &err);
    if (!src) {
        error_ = ZipError::Damaged;
        return;
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        zip_source_free(src);
        error_ = ZipError::Damaged;
        return;
    }
    zip_ = za;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n < 0) {
        error_ = ZipError::Damaged;
        return;
    }
    if (std::uint64_t(n) > limits.maxEntries) {
        error_ = ZipError::TooLarge;
        return;
    }
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(n); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            error_ = ZipError::Damaged;
            return;
        }
        const std::string name = st.name;
        if (!safeEntryName(name)) {
            error_ = ZipError::BadName;
            return;
        }
        if (st.size > limits.maxEntryBytes || st.size > limits.maxTotalBytes - total) {
            error_ = ZipError::TooLarge;
            return;
        }
        total += st.size;
        if (!index_.emplace(name, Entry{i, st.size}).second) {
            error_ = ZipError::Damaged;  // one name twice: which one is meant is unknown
            return;
        }
    }
}

ZipReader::~ZipReader() {
    if (zip_) zip_discard(static_cast<zip_t*>(zip_));
}

std::optional<std::uint64_t> ZipReader::size(const std::string& name) const {
    auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    return it->second.size;
}

std::optional<std::vector<std::uint8_t>> ZipReader::read(const std::string& name) {
    if (error_ != ZipError::None) return std::nullopt;
    auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    zip_file_t* zf = zip_fopen_index(static_cast<zip_t*>(zip_), it->second.index, 0);
    if (!zf) {
        error_ = ZipError::Damaged;
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(std::size_t(it->second.size));
    std::size_t done = 0;
    bool ok = true;
    while (done < out.size()) {
        const zip_int64_t got = zip_fread(zf, out.data() + done, out.size() - done);
        if (got <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(got);
    }
    // Anything past the declared size means the directory lied.
    std::uint8_t extra[1];
    if (ok && zip_fread(zf, extra, 1) != 0) ok = false;
    if (zip_fclose(zf) != 0) ok = false;
    if (!ok) {
        error_ = ZipError::Damaged;
        return std::nullopt;
    }
    return out;
}

}  // namespace orvex
