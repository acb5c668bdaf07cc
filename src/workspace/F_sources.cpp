// Pictures from the gallery and from files, saving into the album, the
// cropper and merging all pictures into one.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/app.h"
#include "project/project_file.h"
#include "app/F.h"
#include "job/clist.h"
#include "workspace/crop.h"
#include "workspace/grey_decode.h"
#include "workspace/item.h"
#include "workspace/memory_guard.h"
#include "workspace/merge.h"
#include "workspace/shrink.h"

namespace orvex {

namespace {

// Brings chosen pictures through reading and decoding to loadtp, and sends the only item, or all
// items merged, to the album as a PNG. Permission and picker answers come through callbacks, which
// check alive_ before they touch this object. Cropping and merging share one order: build the new
// item, remove the old ones, place the new one with placeitem, then set its position and refresh
// labels and bounds. Failures before the removal therefore leave the items in place.
const Text filerequestfailed{"申请访问文件失败，请允许", "Failed to request access to the file, please allow"};
const Text filedenied{"没有访问文件权限，请手动设置", "No permission to access the file, please set it manually"};
const Text albumrequestfailed{"申请访问相册失败，请允许", "Failed to request access to the album, please allow"};
const Text albumdenied{"没有访问相册权限，请手动设置", "No permission to access the album, please set it manually"};
const Text writerequestfailed{"申请写入相册失败，请允许", "Failed to request write to album, please allow"};
const Text writedenied{"没有写入相册权限，请手动设置", "No permission to write to album, please set it manually"};
const Text savedtext{"已成功保存到相册", "Successfully saved to album"};
const Text savefailedtext{"保存失败", "Save failed"};
const Text noimagetext{"没有图片", "No image"};
const Text fewpicturestext{"图片数量小于2", "The number of pictures is less than 2"};
const Text mergedtext{"合并图片", "Merge pictures"};
const Text toolargetext{"图片尺寸>8192,无法加载", "Image size>8192, unable to load"};
const Text unreadabletext{"图片文件无法读取", "The picture file cannot be read"};
const Text emptyfiletext{"图片文件无法读取：文件是空的", "The picture file cannot be read: the file is empty"};
const Text foreignfiletext{"图片文件无法读取：不是PNG或JPEG图片",
                           "The picture file cannot be read: it is not a PNG or JPEG picture"};
const Text damagedfiletext{"图片文件无法读取：文件已损坏或不完整",
                           "The picture file cannot be read: the file is damaged or incomplete"};

constexpr const char* imagemime = "image/*";
constexpr const char* album = "orvex";
constexpr const char* albumfile = "Image.png";
// No PNG or JPEG of at most 8192 x 8192 pixels comes near this.
constexpr std::size_t maxpicturefile = std::size_t(512) << 20;

// The references stay valid because the texts are constants of this file. None ends in the general
// text, for a decoder that gave neither a picture nor a reason.
const Text& decodeNotice(DecodeError e) {
    switch (e) {
        case DecodeError::Empty: return emptyfiletext;
        case DecodeError::NotAPicture: return foreignfiletext;
        case DecodeError::Damaged: return damagedfiletext;
        case DecodeError::TooLarge: return toolargetext;
        case DecodeError::None: break;
    }
    return unreadabletext;
}

// A rectangle coordinate from the cropper, as a whole pixel.
int cropCoordinate(double v) {
    // NaN would pass through clamp and has no whole value to round to.
    if (!std::isfinite(v)) return 0;
    return int(std::lround(std::clamp(v, -1e9, 1e9)));
}

}  // namespace

void F::picktp(bool issave) {
    app_.u.vibrateIfEnabled();
    if (issave)
        savepicture();
    else
        openpicture();
}

void F::openpicture() {
    MediaPicker* media = app_.services.media;
    if (!media) return;
    // Expires together with this object's alive_, so a late answer can tell that the object is
    // gone.
    std::weak_ptr<int> alive = alive_;
    const bool files = openpicisfoldercheckbox.isOn();
    // A second file dialog is not started while one is open, and no permission is asked for it
    // either.
    if (files && media->filePickerBusy()) return;

    // Captures by value, since it may run from the permission callback long after openpicture has
    // returned.
    auto pick = [this, media, alive, files] {
        auto answer = [this, alive, files](std::optional<std::string> path) {
            // No path means nothing was picked, which ends quietly.
            if (alive.expired() || !path) return;
            loadpicked(*path, !files);
        };
        if (files)
            media->pickFile(imagemime, answer);
        else
            media->pickImage("", imagemime, answer);
    };
    // The right asked for must match the dialog that pick opens; both follow the same checkbox
    // value, read once above.
    const MediaRight right = files ? MediaRight::ReadFiles : MediaRight::ReadImages;
    switch (media->permission(right)) {
        case MediaPermission::Granted: pick(); break;
        case MediaPermission::MustAsk:
            media->requestPermission(right, [this, alive, files, pick](bool granted) {
                if (alive.expired()) return;
                if (granted)
                    pick();
                else
                    app_.m.open(app_.u.tr(files ? filerequestfailed : albumrequestfailed), 1, 0);
            });
            break;
        case MediaPermission::Denied:
            // Only the system's settings page can give the right back.
            app_.m.open(app_.u.tr(files ? filedenied : albumdenied), 1, 2);
            break;
    }
}

// Tries the bytes as a project first and as a picture second. gallery selects the size limits and
// the decoder.
void F::loadpicked(const std::string& path, bool gallery) {
    MediaPicker* media = app_.services.media;
    PictureCodec* codec = app_.services.codec;
    if (!media || !codec) {
        shownotice(unreadabletext);
        return;
    }
    // The size limit is passed to the read itself, so an oversized file need not be taken into
    // memory first.
    auto bytes = media->readFile(path, maxpicturefile);
    if (!bytes) {
        shownotice(unreadabletext);
        return;
    }
    // The one open dialog opens projects too.
    if (looksLikeProject(*bytes)) {
        app_.projects.openBytes(*bytes, path);
        return;
    }
    // The gallery hands pictures over scaled down to the machine's range, so
    // only their memory bounds them; the file picker's are refused over 8192
    // and decoded straight to grey levels, as only those are read of them.
    DecodeResult d;
    PicturePtr picture;
    // Decoding and shrinking share one guard. False means memory ran out; true with no picture
    // means the decoder refused the file.
    const bool decoded = withinMemory([&] {
        d = gallery ? codec->decode(*bytes, kMaxGalleryPictureSide, kMaxPictureArea)
                    : decodeGrey(*codec, *bytes, kMaxPictureSide);
        if (!d.picture) return;
        picture = std::move(d.picture);
        // The limit is the machine's width in points. A null result from shrinkToFit means the
        // decoded picture is kept as it is.
        if (gallery)
            if (PicturePtr small = shrinkToFit(*picture, int(maxhcxmm / pointmm))) picture = std::move(small);
    });
    bytes.reset();  // the file's bytes are not held while the item is made
    if (!decoded) {
        shownotice(kOutOfMemoryText);
        return;
    }
    if (!picture) {
        shownotice(decodeNotice(d.error));
        return;
    }
    // The picture is given up to the item, and the labels and bounds are refreshed at once.
    loadtp(picture, true, true, zdjtpcheckbox.isOn());
}

void F::savepicture() {
    MediaPicker* media = app_.services.media;
    if (!media) return;
    std::weak_ptr<int> alive = alive_;
    // The list is read when this runs, so after a permission question it saves the items present
    // at the answer, not those at the button press.
    auto save = [this, media, alive] {
        if (listtp.empty()) {
            shownotice(noimagetext);
            return;
        }
        // merged owns a combined picture, while picture only points at it or at the single item's
        // own.
        PicturePtr merged;
        const Picture* picture = nullptr;
        // A single item is saved from its shown picture directly, without a merge.
        if (listtp.size() == 1) {
            picture = listtp.front()->xstexture.get();
        } else {
            merged = hebing();
            picture = merged.get();
        }
        // Quiet, because hebing has already shown its notice if it failed for size or memory.
        if (!picture) return;
        PictureCodec* codec = app_.services.codec;
        std::vector<std::uint8_t> png;
        // A missing codec gives empty bytes and so ends in the same notice as a failed encoding.
        if (!withinMemory([&] { png = codec ? codec->encodePng(*picture) : std::vector<std::uint8_t>{}; })) {
            shownotice(kOutOfMemoryText);
            return;
        }
        // Frees the merged picture before the album takes over; picture must not be used after
        // this.
        merged.reset();
        if (png.empty()) {
            shownotice(savefailedtext);
            return;
        }
        media->saveToAlbum(png, album, albumfile, [this, alive](bool ok) {
            if (!alive.expired()) shownotice(ok ? savedtext : savefailedtext);
        });
    };
    switch (media->permission(MediaRight::WriteImages)) {
        case MediaPermission::Granted: save(); break;
        case MediaPermission::MustAsk:
            media->requestPermission(MediaRight::WriteImages, [this, alive, save](bool granted) {
                if (alive.expired()) return;
                if (granted)
                    save();
                else
                    app_.m.open(app_.u.tr(writerequestfailed), 1, 0);
            });
            break;
        case MediaPermission::Denied: app_.m.open(app_.u.tr(writedenied), 1, 2); break;
    }
}

// --- Cropping

void F::crop() {
    app_.u.vibrateIfEnabled();
    tp* t = selectedfor(false);
    if (!t || !t->xstexture || t->xstexture->empty()) return;
    // The cropper shows a copy: the item may be re-processed meanwhile.
    PicturePtr shown;
    // Made before crop_ is touched, so running out of memory leaves the cropper as it was.
    if (!withinMemory([&] { shown = std::make_unique<Picture>(*t->xstexture); })) {
        shownotice(kOutOfMemoryText);
        return;
    }
    crop_.item = t;
    crop_.shown = std::move(shown);
    cropimg.setPicture(crop_.shown.get());
    croprect.setPos(0, 0);
    // The rectangle starts as the whole picture, so confirming without a change crops nothing
    // away.
    croprect.setSize(crop_.shown->width(), crop_.shown->height());
    app_.u.cropper.setVisible(true);
}

// Ends a crop either way. closetp also calls it with false when the item being cropped is removed.
void F::cropanswer(bool ok) {
    WorkAreaUndo::Step step(app_.undo);

    tp* t = crop_.item;
    // With no crop open, a repeated answer does nothing.
    if (!t) return;
    // Taken out before crop_ is reset, which keeps the picture alive while cropimg still points at
    // it and for the cut below.
    PicturePtr shown = std::move(crop_.shown);
    crop_ = {};
    cropimg.setPicture(nullptr);
    app_.u.cropper.setVisible(false);
    if (!ok || !shown) return;
    // Compares addresses only, as the item could have left the list and must not be read until it
    // is found there.
    const bool present =
        std::any_of(listtp.begin(), listtp.end(), [t](const std::unique_ptr<tp>& p) { return p.get() == t; });
    if (!present) return;

    const CropRect r{cropCoordinate(croprect.x()), cropCoordinate(croprect.y()), cropCoordinate(croprect.width()),
                     cropCoordinate(croprect.height())};
    // The crop is made into an item before the old one goes, so that a
    // blank crop, or one memory ran out for, leaves the work area as it was.
    ItemResult made;
    // Tells a rectangle that yields no picture, which ends quietly, from a cut that makes no item,
    // which may bring a notice.
    bool cropped = false;
    if (!withinMemory([&] {
            PicturePtr cut = cropPicture(*shown, r);
            if (!cut) return;
            cropped = true;
            made = makeItem(cut, true);
        })) {
        shownotice(kOutOfMemoryText);
        return;
    }
    if (!cropped) return;
    if (!made.item) {
        if (made.notice) shownotice(*made.notice);
        return;
    }
    // Position and size are read now because the item is destroyed just below.
    const int x = t->posx;
    const int y = t->posy;
    const int w0 = t->width();
    const int h0 = t->height();
    // crop_ is already cleared, so closetp does not call back into this method.
    closetp(*t);
    std::erase_if(listtp, [t](const std::unique_ptr<tp>& p) { return p.get() == t; });
    nowtp = nullptr;

    tp* n = placeitem(std::move(*made.item), false, false);
    // Works on the new item, which placeitem has made nowtp.
    upxssetting();
    selectitem(*n);
    // Keeps the middle where it was: an item at 100 with width 200 cut to 80 moves to 160, and
    // both have their middle at 200. This replaces the position placeitem chose.
    n->posx = std::max(0, x - (n->width() - w0) / 2);
    n->posy = std::max(0, y - (n->height() - h0) / 2);
    showitem(*n);
    listisok = false;
    findpo();
    tpcount.setText(std::to_string(listtp.size()));
}

// --- Merging

PicturePtr F::hebing() {
    // The merge works on bare pointers; listtp keeps ownership and must not change until it is
    // done.
    std::vector<const tp*> items;
    items.reserve(listtp.size());
    for (const auto& t : listtp) items.push_back(t.get());
    MergeResult m;
    // The qualified name reaches the free function, which this method's own name would otherwise
    // hide.
    if (!withinMemory([&] { m = orvex::hebing(items, kMaxPictureSide); })) {
        shownotice(kOutOfMemoryText);
        return nullptr;
    }
    if (m.tooLarge) {
        shownotice(toolargetext);
        return nullptr;
    }
    // Neither too large nor out of memory, only nothing merged, so no notice is shown.
    if (!m.picture) return nullptr;
    // Stored only on success. hebingbtn reads the corner from here to put the result where the
    // pictures were.
    minx = m.minx;
    miny = m.miny;
    maxx = m.maxx;
    maxy = m.maxy;
    // A member of a local is not moved by return on its own, so the move is spelled out.
    return std::move(m.picture);
}

void F::hebingbtn() {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    if (gettpcount(listtp, false) < 2) {
        shownotice(fewpicturestext);
        return;
    }
    PicturePtr merged = hebing();
    if (!merged) return;
    // Kept aside before the list changes and findpo works out the bounds again.
    const int bx = minx;
    const int by = miny;
    // Made before the pictures go, so that a blank merge, or one memory
    // ran out for, loses nothing.
    ItemResult made;
    if (!withinMemory([&] { made = makeItem(merged, true); })) {
        shownotice(kOutOfMemoryText);
        return;
    }
    if (!made.item) {
        if (made.notice) shownotice(*made.notice);
        return;
    }
    // Removes the items that are not gcode and leaves the gcode ones. It must come before
    // placeitem, or the merged item would be tested for removal too.
    deletepic(1, false);
    tp* n = placeitem(std::move(*made.item), false, false);
    // Overrides the position from placeitem, so a merge whose corner was at (30, 40) stays at (30,
    // 40) even in absolute mode.
    n->posx = bx;
    n->posy = by;
    showitem(*n);
    upxssetting();
    selectitem(*n);
    listisok = false;
    // Comes after the final position, so that the size labels and the preview describe the merged
    // layout.
    findpo();
    tpcount.setText(std::to_string(listtp.size()));
    shownotice(mergedtext);
}

}  // namespace orvex
