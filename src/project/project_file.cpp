/*
 * Turns a Project into the bytes of a ZIP archive and back, with project.json naming the files
 * that hold pictures and runs. Both directions walk the tables in item_fields.h, so the binary
 * helpers at the top must stay exact mirrors of each other. writeProject gathers entries that
 * point at bytes kept elsewhere and hands them to writeZip at the end. readProject wraps
 * readChecked, which checks the archive and the manifest's header first and then has readItem
 * build one item at a time. A refusal at any step ends the whole read with an error and a detail
 * and without a project.
 */
#include "project/project_file.h"

#include <cmath>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>

#include "project/item_fields.h"

namespace orvex {

using nlohmann::json;

namespace {

constexpr const char* kManifest = "project.json";
// 1 + 4 * 4 bytes. The record is packed field by field, so its size does not depend on how the
// compiler pads gdata.
constexpr std::size_t kMoveBytes = 17;  // lx, then x, y, cx, cy as 32-bit floats

// Joins several lambdas into one visitor. std::visit then picks by the member pointer's type, and
// a generic [](auto) lambda takes what no exact overload matches.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
// Inverse of put32; p must have four readable bytes. The casts come before the shifts because a
// byte promotes to int, where shifting 0x80 or more by 24 would reach the sign bit.
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
// Stores the float's bit pattern, so a value comes back bit for bit. 1.0f is 0x3F800000 and is
// written as 00 00 80 3F.
void putFloat(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(out, v);
}
float getFloat(const std::uint8_t* p) {
    const std::uint32_t v = get32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Size in the file of one element of a run. readItem uses it to check a declared count against the
// entry's size, so it must agree with what runsBytes writes and readRuns steps by.
std::size_t recordBytes(const ItemRunsRef& ref) {
    return std::visit(Overload{[](std::vector<std::int32_t> tp::*) { return std::size_t(4); },
                               [](std::vector<std::uint8_t> tp::*) { return std::size_t(1); },
                               [](std::vector<gdata> tp::*) { return kMoveBytes; }},
                      ref);
}

std::vector<std::uint8_t> runsBytes(const tp& t, const ItemRunsRef& ref) {
    std::vector<std::uint8_t> out;
    std::visit(Overload{[&](std::vector<std::int32_t> tp::* m) {
                            out.reserve((t.*m).size() * 4);
                            // Negative values go through the unsigned type and back: -1 is stored
                            // as FF FF FF FF and readRuns casts it to -1 again.
                            for (std::int32_t v : t.*m) put32(out, std::uint32_t(v));
                        },
                        [&](std::vector<std::uint8_t> tp::* m) { out = t.*m; },
                        [&](std::vector<gdata> tp::* m) {
                            out.reserve((t.*m).size() * kMoveBytes);
                            for (const gdata& g : t.*m) {
                                out.push_back(g.lx);
                                // This order fixes the offsets readRuns uses: x at 1, y at 5, cx
                                // at 9 and cy at 13, after the type byte.
                                for (float f : {g.x, g.y, g.cx, g.cy}) putFloat(out, f);
                            }
                        }},
               ref);
    return out;
}

// Counts elements, not bytes. The number is stored beside the file name, and the reader compares
// it with the entry's size.
std::size_t runsCount(const tp& t, const ItemRunsRef& ref) {
    return std::visit([&](auto m) { return (t.*m).size(); }, ref);
}

// False when a value lies outside what the field allows.
bool readRuns(tp& t, const ItemRunsField& f, const std::vector<std::uint8_t>& in) {
    // The divisions by record size here and below would drop a partial last record. readItem has
    // already refused an entry whose size is not count times the record size. On false, t may be
    // partly filled and has to be thrown away.
    return std::visit(Overload{[&](std::vector<std::int32_t> tp::* m) {
                                   auto& v = t.*m;
                                   v.resize(in.size() / 4);
                                   for (std::size_t i = 0; i < v.size(); ++i)
                                       v[i] = std::int32_t(get32(in.data() + 4 * i));
                                   return true;
                               },
                               [&](std::vector<std::uint8_t> tp::* m) {
                                   // Tests the bytes before the assignment, so a refused array
                                   // leaves the member as it was.
                                   for (std::uint8_t b : in)
                                       if (b > f.maxByte) return false;
                                   t.*m = in;
                                   return true;
                               },
                               [&](std::vector<gdata> tp::* m) {
                                   auto& v = t.*m;
                                   v.resize(in.size() / kMoveBytes);
                                   for (std::size_t i = 0; i < v.size(); ++i) {
                                       const std::uint8_t* p = in.data() + kMoveBytes * i;
                                       if (p[0] > f.maxByte) return false;
                                       gdata& g = v[i];
                                       g.lx = p[0];
                                       g.x = getFloat(p + 1);
                                       g.y = getFloat(p + 5);
                                       g.cx = getFloat(p + 9);
                                       g.cy = getFloat(p + 13);
                                       // Any bit pattern can arrive from the file, including
                                       // infinity and NaN, which would spoil later arithmetic and
                                       // comparisons.
                                       for (float c : {g.x, g.y, g.cx, g.cy})
                                           if (!std::isfinite(c)) return false;
                                   }
                                   return true;
                               }},
                      f.ref);
}

// The enum needs its own overload to be stored as its number. Flags become JSON booleans, which
// readValue tells apart from numbers.
json valueOf(const tp& t, const ItemValueRef& ref) {
    return std::visit(Overload{[&](bool tp::* m) { return json(t.*m); },
                               [&](DitherMode tp::* m) { return json(int(t.*m)); },
                               [&](auto m) { return json(t.*m); }},
                      ref);
}

// False when the value is of the wrong kind or out of the field's range.
bool readValue(tp& t, const ItemValueField& f, const json& v) {
    // JSON booleans and numbers are not interchangeable: true for a numeric field is refused here,
    // and 1 for a flag is refused in the visit below.
    if (v.is_boolean()) {
        if (!std::holds_alternative<bool tp::*>(f.ref)) return false;
        t.*std::get<bool tp::*>(f.ref) = v.get<bool>();
        return true;
    }
    if (!v.is_number()) return false;
    // One range test in double serves the numeric types, since a double holds 32-bit integers
    // exactly. It must come before the casts below, which rely on the table's min and max lying
    // within the member's type.
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < f.min || d > f.max) return false;
    return std::visit(Overload{[&](bool tp::*) { return false; },
                               [&](double tp::* m) {
                                   t.*m = d;
                                   return true;
                               },
                               [&](DitherMode tp::* m) {
                                   if (d != std::floor(d)) return false;
                                   t.*m = DitherMode(int(d));
                                   return true;
                               },
                               [&](auto m) {
                                   // Whole-number fields refuse a fraction instead of rounding it:
                                   // 90.0 is accepted, 90.5 is not.
                                   if (d != std::floor(d)) return false;
                                   using V = std::remove_reference_t<decltype(t.*m)>;
                                   t.*m = V(std::llround(d));
                                   return true;
                               }},
                      f.ref);
}

// Brings a decoded picture back to the layout it had when saved. The input must be RGBA with four
// bytes per pixel and no row padding. RGBA32 returns the same object; other layouts get a new
// picture with the first n bytes of each pixel. For RGB24 the pixel 10 20 30 FF becomes 10 20 30,
// and for Grey8 just the first byte is kept.
PicturePtr asLayout(PicturePtr rgba, PixelLayout layout) {
    if (layout == PixelLayout::RGBA32) return rgba;
    PicturePtr out = makePicture(rgba->width(), rgba->height(), layout);
    const int n = bytesPerPixel(layout);
    const std::size_t pixels = std::size_t(rgba->width()) * std::size_t(rgba->height());
    const std::uint8_t* s = rgba->data();
    std::uint8_t* d = out->data();
    for (std::size_t i = 0; i < pixels; ++i, s += 4, d += n) std::memcpy(d, s, std::size_t(n));
    return out;
}

// Looks a layout up by the name layoutName gives it. A layout that is missing from this list can
// be written but is refused on reading.
std::optional<PixelLayout> layoutNamed(const std::string& name) {
    for (PixelLayout l : {PixelLayout::RGBA32, PixelLayout::RGB24, PixelLayout::Grey8})
        if (name == layoutName(l)) return l;
    return std::nullopt;
}

// How readItem reports a refusal to readChecked; an empty optional means the item was read.
struct Failure {
    ProjectError error;
    std::string detail;
};

}  // namespace

// Returns kept bytes if they still belong to this picture, otherwise encodes anew. p must not be
// null. The reference stays good while other pictures are added, because std::map does not move
// its nodes, and writeProject relies on that. Encoding the same picture again or pruning its entry
// ends it.
const std::vector<std::uint8_t>& PictureFiles::png(const PicturePtr& p, PictureCodec& codec) {
    Held& h = held_[p.get()];
    // The address alone is not enough: a new picture may be allocated where a dead one was, and
    // then the weak pointer no longer locks to p. The revision catches changed pixels, and empty
    // bytes mean an earlier encoding failed and is tried again.
    if (h.picture.lock() != p || h.revision != p->revision() || h.png.empty()) {
        h.picture = p;
        h.revision = p->revision();
        h.png = codec.encodePngQuickly(*p);
    }
    return h.png;
}

// erase returns the next iterator, so the loop goes on without touching the removed node.
// writeProject does not call this, so a cache that outlives one save keeps the bytes of dead
// pictures until its owner does.
void PictureFiles::prune() {
    for (auto it = held_.begin(); it != held_.end();)
        it = it->second.picture.expired() ? held_.erase(it) : std::next(it);
}

// Without a cache a local one is used, which lives until the function returns and so outlasts
// writeZip. If a picture fails to encode, the result is empty rather than an archive lacking that
// picture.
std::vector<std::uint8_t> writeProject(const Project& p, PictureCodec& codec, PictureFiles* cache) {
    PictureFiles local;
    PictureFiles& files = cache ? *cache : local;
    json items = json::array();
    // Every entry's bytes live here until the archive is written.
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> held;
    // Entries hold pointers to byte vectors in held or in files. held stores unique_ptrs so that
    // those vectors keep their addresses when held itself grows.
    std::vector<ZipEntry> entries;
    // Picture to file name, shared by the whole project and not just one item. If item 0 shows its
    // own source, both fields name items/0/source.png.
    std::map<const Picture*, std::string> written;
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        const tp& t = p.items[i];
        const std::string folder = "items/" + std::to_string(i) + "/";
        json item = json::object();
        for (const ItemValueField& f : kItemValueFields) item[f.name] = valueOf(t, f.ref);
        json pictures = json::object();
        for (const ItemPictureField& f : kItemPictureFields) {
            const PicturePtr& pic = t.*f.ref;
            if (!pic) continue;
            // A picture held twice (an untoned picture is its own display) is one file.
            auto [at, fresh] = written.emplace(pic.get(), folder + f.name + ".png");
            if (fresh) {
                const std::vector<std::uint8_t>& png = files.png(pic, codec);
                if (png.empty()) return {};
                entries.push_back({at->second, &png, false});
            }
            // The layout is saved beside the file because decoding gives RGBA; asLayout needs the
            // name to restore the original form.
            pictures[f.name] = {{"file", at->second}, {"layout", layoutName(pic->layout())}};
        }
        item["pictures"] = std::move(pictures);
        json runs = json::object();
        for (const ItemRunsField& f : kItemRunsFields) {
            const std::size_t count = runsCount(t, f.ref);
            // An empty run gets neither an entry nor a mention, and readItem leaves the member as
            // the constructor made it.
            if (count == 0) continue;
            held.push_back(std::make_unique<std::vector<std::uint8_t>>(runsBytes(t, f.ref)));
            const std::string name = folder + f.name + ".bin";
            entries.push_back({name, held.back().get(), true});
            runs[f.name] = {{"file", name}, {"count", count}};
        }
        item["runs"] = std::move(runs);
        items.push_back(std::move(item));
    }
    json manifest = {{"format", kProjectFormatName}, {"version", kProjectVersion}, {"selected", p.selected},
                     {"values", p.values}, {"items", std::move(items)}};
    // The strings in p.values must be valid UTF-8, because dump throws on anything else.
    const std::string text = manifest.dump(1);
    held.push_back(std::make_unique<std::vector<std::uint8_t>>(text.begin(), text.end()));
    // The manifest first, so a reader finds it without walking the pictures.
    entries.insert(entries.begin(), ZipEntry{kManifest, held.back().get(), true});
    return writeZip(entries);
}

namespace {

// Pictures decoded so far by file, so one file read twice is one picture.
using Decoded = std::map<std::string, PicturePtr>;

// Builds the item in a local and moves it to out at the very end, so a refusal leaves out
// untouched. Fields come first, then pictures, then runs, then the checks that need them together.
// decoded is shared between the items of one read.
std::optional<Failure> readItem(ZipReader& zip, const json& in, std::size_t index, PictureCodec& codec,
                                const ProjectLimits& limits, Decoded& decoded, tp& out) {
    // Messages count items from 1 while the writer's folders count from 0: "item 3" is the one
    // saved under items/2/.
    const std::string where = "item " + std::to_string(index + 1);
    if (!in.is_object()) return Failure{ProjectError::Damaged, where};
    const auto kind = in.find("isgc");
    // The kind has no default: it is the constructor's argument, so an item without it cannot be
    // started.
    if (kind == in.end() || !kind->is_boolean()) return Failure{ProjectError::Damaged, where + ": isgc"};
    tp t(kind->get<bool>());
    for (const ItemValueField& f : kItemValueFields) {
        const auto v = in.find(f.name);
        // A field the writer did not know keeps the item's default.
        if (v == in.end()) continue;
        if (!readValue(t, f, *v)) return Failure{ProjectError::Damaged, where + ": " + f.name};
    }

    const auto pictures = in.find("pictures");
    if (pictures != in.end() && !pictures->is_object()) return Failure{ProjectError::Damaged, where + ": pictures"};
    for (const ItemPictureField& f : kItemPictureFields) {
        if (pictures == in.end()) break;
        const auto pic = pictures->find(f.name);
        if (pic == pictures->end()) continue;
        const std::string what = where + ": " + f.name;
        if (!pic->is_object() || !pic->contains("file") || !(*pic)["file"].is_string() || !pic->contains("layout") ||
            !(*pic)["layout"].is_string())
            return Failure{ProjectError::Damaged, what};
        const std::string layoutText = (*pic)["layout"].get<std::string>();
        const auto layout = layoutNamed(layoutText);
        if (!layout) return Failure{ProjectError::Damaged, what};
        const std::string file = (*pic)["file"].get<std::string>();
        // The layout is part of the key because the kept picture is already converted. One file
        // named with two layouts is decoded once for each.
        PicturePtr& known = decoded[file + "\n" + layoutText];
        if (known) {
            // Each field its own picture, as a new item has: nothing may
            // write through one into the other.
            t.*f.ref = std::make_shared<Picture>(*known);
        } else {
            const auto bytes = zip.read(file);
            if (!bytes) return Failure{ProjectError::Damaged, what};
            // The codec reads the picture's size from its header and refuses
            // before it decodes a pixel.
            DecodeResult d = codec.decode(*bytes, limits.maxPictureSide, limits.maxPicturePixels);
            // Kept apart from Damaged so that the user learns the picture is too big and not that
            // the file is broken.
            if (d.error == DecodeError::TooLarge) return Failure{ProjectError::PictureTooLarge, what};
            if (!d.picture) return Failure{ProjectError::Damaged, what};
            known = asLayout(std::move(d.picture), *layout);
            t.*f.ref = known;
        }
    }

    const auto runs = in.find("runs");
    if (runs != in.end() && !runs->is_object()) return Failure{ProjectError::Damaged, where + ": runs"};
    std::uint64_t runBytes = 0;
    for (const ItemRunsField& f : kItemRunsFields) {
        if (runs == in.end()) break;
        const auto r = runs->find(f.name);
        if (r == runs->end()) continue;
        const std::string what = where + ": " + f.name;
        if (!r->is_object() || !r->contains("file") || !(*r)["file"].is_string() || !r->contains("count") ||
            !(*r)["count"].is_number_unsigned())
            return Failure{ProjectError::Damaged, what};
        const std::string file = (*r)["file"].get<std::string>();
        const std::uint64_t count = (*r)["count"].get<std::uint64_t>();
        const std::uint64_t each = recordBytes(f.ref);
        // Asks for the unpacked size first, so an oversized run is refused before zip.read
        // allocates anything for it.
        const auto size = zip.size(file);
        if (!size) return Failure{ProjectError::Damaged, what};
        // Dividing the limit avoids an overflow in count * each. With 256 MiB and 17-byte records,
        // at most 15790320 are allowed. runBytes never passes the limit, so the subtraction cannot
        // wrap: after 200 MiB of runs, 56 MiB are left for the rest of this item.
        if (count > limits.maxRunBytes / each || *size > limits.maxRunBytes - runBytes)
            return Failure{ProjectError::TooLarge, what};
        // Three 17-byte records must be exactly 51 bytes; a shorter or longer entry is refused.
        if (*size != count * each) return Failure{ProjectError::Damaged, what};
        runBytes += *size;
        const auto bytes = zip.read(file);
        if (!bytes || !readRuns(t, f, *bytes)) return Failure{ProjectError::Damaged, what};
    }

    // What the job builder and the work area rely on.
    if (t.x.size() != t.y.size() || t.x.size() != t.lx.size()) return Failure{ProjectError::Damaged, where + ": runs"};
    if (!t.xstexture) return Failure{ProjectError::Damaged, where + ": shown"};
    // Items with isgc false need both pictures, in RGBA32. With isgc true the shown picture is
    // enough, in any known layout.
    if (!t.isgc) {
        if (!t.yuantexture || t.yuantexture->layout() != PixelLayout::RGBA32 ||
            t.xstexture->layout() != PixelLayout::RGBA32)
            return Failure{ProjectError::Damaged, where + ": source"};
    }
    out = std::move(t);
    return std::nullopt;
}

// Goes from cheap checks to costly ones: archive, manifest size, syntax, format, version, then the
// items. Allocation failures and JSON exceptions are left to readProject.
ProjectRead readChecked(const std::vector<std::uint8_t>& bytes, PictureCodec& codec, const ProjectLimits& limits) {
    ProjectRead r;
    // Returns a copy of r, whose project is still unset because it is assigned just before the
    // successful return.
    auto fail = [&r](ProjectError e, std::string detail = {}) {
        r.error = e;
        r.detail = std::move(detail);
        return r;
    };
    ZipReader zip(bytes, limits.zip);
    switch (zip.error()) {
        case ZipError::None: break;
        case ZipError::Damaged: return fail(ProjectError::Damaged, "archive");
        case ZipError::TooLarge: return fail(ProjectError::TooLarge, "archive");
        case ZipError::BadName: return fail(ProjectError::BadName, "archive");
    }
    const auto manifestSize = zip.size(kManifest);
    // An archive without a manifest is some other ZIP, hence NotAProject; a manifest that is there
    // but unreadable counts as Damaged.
    if (!manifestSize) return fail(ProjectError::NotAProject, kManifest);
    if (*manifestSize > limits.maxManifestBytes) return fail(ProjectError::TooLarge, kManifest);
    const auto text = zip.read(kManifest);
    if (!text) return fail(ProjectError::Damaged, kManifest);
    // The last argument turns exceptions off: bad syntax gives a discarded value, which is tested
    // next.
    const json manifest = json::parse(text->begin(), text->end(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) return fail(ProjectError::Damaged, kManifest);
    const auto format = manifest.find("format");
    if (format == manifest.end() || !format->is_string() || format->get<std::string>() != kProjectFormatName)
        return fail(ProjectError::NotAProject, "format");
    const auto version = manifest.find("version");
    if (version == manifest.end() || !version->is_number_integer()) return fail(ProjectError::Damaged, "version");
    // Tested before the items are looked at, since a later version may store them differently.
    // With kProjectVersion at 1, version 2 is Newer, and 0 is Damaged.
    if (version->get<std::int64_t>() > kProjectVersion) return fail(ProjectError::Newer, "version");
    if (version->get<std::int64_t>() < 1) return fail(ProjectError::Damaged, "version");

    Project p;
    const auto items = manifest.find("items");
    if (items == manifest.end() || !items->is_array()) return fail(ProjectError::Damaged, "items");
    // Must precede the reserve, which would otherwise allocate for whatever count the file claims.
    if (items->size() > limits.maxItems) return fail(ProjectError::TooLarge, "items");
    p.items.reserve(items->size());
    Decoded decoded;
    for (std::size_t i = 0; i < items->size(); ++i) {
        // The false is a placeholder; on success readItem replaces the whole object, its kind
        // included.
        tp t(false);
        if (auto f = readItem(zip, (*items)[i], i, codec, limits, decoded, t)) return fail(f->error, f->detail);
        p.items.push_back(std::move(t));
    }
    const auto selected = manifest.find("selected");
    if (selected != manifest.end()) {
        if (!selected->is_number_integer()) return fail(ProjectError::Damaged, "selected");
        const std::int64_t s = selected->get<std::int64_t>();
        // Needs the items loaded, as the index is checked against their number: with three items,
        // -1 to 2 pass and 3 is refused. A missing entry keeps the default of -1.
        if (s < -1 || s >= std::int64_t(p.items.size())) return fail(ProjectError::Damaged, "selected");
        p.selected = int(s);
    }
    const auto values = manifest.find("values");
    if (values != manifest.end()) {
        if (!values->is_object()) return fail(ProjectError::Damaged, "values");
        for (const auto& [key, v] : values->items()) {
            // Values stay text, so a JSON number here is refused, not converted.
            if (!v.is_string()) return fail(ProjectError::Damaged, "values: " + key);
            p.values[key] = v.get<std::string>();
        }
    }
    r.project = std::move(p);
    return r;
}

}  // namespace

// Turns the two expected exceptions into refusals. Running out of memory is reported as TooLarge,
// and a JSON access error as Damaged. Each handler builds a fresh result, so nothing half read
// gets out. Other exceptions pass through to the caller.
ProjectRead readProject(const std::vector<std::uint8_t>& bytes, PictureCodec& codec, const ProjectLimits& limits) {
    try {
        return readChecked(bytes, codec, limits);
    } catch (const std::bad_alloc&) {
        ProjectRead r;
        r.error = ProjectError::TooLarge;
        r.detail = "memory";
        return r;
    } catch (const json::exception&) {
        ProjectRead r;
        r.error = ProjectError::Damaged;
        r.detail = "project.json";
        return r;
    }
}

// Gives the message in Chinese and English. None has an empty text.
Text projectErrorText(ProjectError e) {
    switch (e) {
        case ProjectError::None: return {};
        case ProjectError::Damaged: return {"项目文件已损坏，无法打开", "The project file is damaged and cannot be opened"};
        case ProjectError::NotAProject: return {"这不是项目文件", "This is not a project file"};
        case ProjectError::Newer:
            return {"项目文件来自更新的版本，请更新应用程序", "The project file is from a newer version; update the application"};
        case ProjectError::TooLarge: return {"项目文件太大，无法打开", "The project file is too large to open"};
        case ProjectError::BadName:
            return {"项目文件含有指向其文件夹之外的名称，已拒绝", "The project file names files outside its folder; refused"};
        case ProjectError::PictureTooLarge:
            return {"项目中的图片超过图片尺寸限制", "A picture in the project exceeds the picture size limits"};
    }
    // Reached by a value outside the enumerators. The switch has no default, which lets compilers
    // warn when a new error has no message.
    return {};
}

}  // namespace orvex
