/*
 * Decodes PNG and JPEG bytes into RGBA rows handed to a sink from the top down, and encodes a
 * Picture into either format. decodeRows picks the library by the leading bytes; decode takes the
 * same path with a sink that gathers the rows into one Picture. Both libraries report an error by
 * jumping back to a setjmp in the function that called them, which destroys the library's
 * structures and turns the error into a return value. Rows go out as they are decoded, so a sink
 * may already hold some when the result says the data is damaged. A Picture keeps its bottom row
 * first and the files their top row first, so rows are turned over both ways.
 */
#include "platform/posix/png_jpeg_codec.h"

#include <png.h>
// jpeglib.h needs stdio's FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvex {

namespace {

// The length is tested first because png_sig_cmp reads all 8 signature bytes.
bool isPng(const std::vector<std::uint8_t>& b) { return b.size() >= 8 && png_sig_cmp(b.data(), 0, 8) == 0; }
bool isJpeg(const std::vector<std::uint8_t>& b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// ---- PNG ----------------------------------------------------------------

struct PngReadState {
    const std::vector<std::uint8_t>* bytes;
    // Offset of the next unread byte; it never passes the end, as pngRead checks before it
    // advances.
    std::size_t pos;
};

// libpng counts on getting exactly len bytes, so a short read has to end in png_error rather than
// return. With 100 bytes, pos 96 and len 8, 104 > 100 stops the decode before the copy.
void pngRead(png_structp png, png_bytep out, png_size_t len) {
    auto* st = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (st->pos + len > st->bytes->size()) png_error(png, "truncated");
    std::memcpy(out, st->bytes->data() + st->pos, len);
    st->pos += len;
}

// libpng requires that this handler does not return. The message is copied before the jump, since
// decodePng reads it after landing; writePng passes no string, so there the text is dropped.
void pngError(png_structp png, png_const_charp msg) {
    auto* detail = static_cast<std::string*>(png_get_error_ptr(png));
    if (detail) *detail = msg;
    png_longjmp(png, 1);
}

// Given to libpng because a null handler would select its default one, which prints to stderr.
void pngWarning(png_structp, png_const_charp) {}

// The limits themselves are allowed: 8192 x 8192 passes a maxPixels of 67,108,864, and 8193 x 1
// fails on its side. The product is formed in 64 bits, where two 32-bit sides cannot overflow.
bool tooLarge(std::uint64_t w, std::uint64_t h, int maxSide, std::int64_t maxPixels) {
    return w > std::uint64_t(maxSide) || h > std::uint64_t(maxSide) || w * h > std::uint64_t(maxPixels);
}

DecodeResult decodePng(const std::vector<std::uint8_t>& bytes, PictureRowSink& sink, int maxSide,
                       std::int64_t maxPixels) {
    std::string detail;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &detail, pngError, pngWarning);
    if (!png) return {nullptr, DecodeError::Damaged, "out of memory"};
    png_infop info = png_create_info_struct(png);
    PngReadState st{&bytes, 0};
    // Held through a pointer fixed before setjmp, so a longjmp neither leaks
    // it nor sees a stale copy.
    struct Out {
        std::vector<std::uint8_t> pixels;  // one row, or all of an interlaced picture
        std::vector<png_bytep> rows;
    };
    const auto out = std::make_unique<Out>();
    // Errors raised by libpng from here on land in this branch, with the message already in
    // detail. The first pass through setjmp returns 0 and goes on below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {nullptr, DecodeError::Damaged, detail};
    }
    png_set_read_fn(png, &st, pngRead);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // Decided from the header alone, before any pixel memory is asked for, so a tiny file that
    // claims huge sides costs nothing.
    if (w == 0 || h == 0 || tooLarge(w, h, maxSide, maxPixels)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {nullptr, w == 0 || h == 0 ? DecodeError::Damaged : DecodeError::TooLarge,
                std::to_string(w) + "x" + std::to_string(h)};
    }
    // These steps bring the colour types to one form, 8-bit RGBA. A 1-bit grey picture is widened
    // to 8 bits, tripled to RGB and given an alpha of 255; a picture with alpha of its own keeps
    // it.
    png_set_expand(png);  // palette, low bit depths and tRNS to full channels
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const bool interlaced = png_set_interlace_handling(png) > 1;
    // Must follow the transformations and precede png_get_rowbytes, which would otherwise report
    // the row size as stored in the file.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != w * 4) png_error(png, "unexpected row layout");
    // A picture 100 wide and 50 high has rows of 400 bytes. That is the whole buffer when it is
    // not interlaced; an interlaced one needs 20,000.
    const std::size_t rowBytes = std::size_t(w) * 4;
    try {
        sink.begin(int(w), int(h));
        // Interlaced rows are complete only after the last pass.
        out->pixels.resize(interlaced ? rowBytes * h : rowBytes);
        if (interlaced) {
            out->rows.resize(h);
            for (png_uint_32 y = 0; y < h; ++y) out->rows[y] = out->pixels.data() + rowBytes * y;
        }
    } catch (...) {
        // Out of memory: the caller hears of it; the reader is let go first.
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    if (interlaced) {
        // Runs all the passes into the row table, so the sink sees nothing until the picture is
        // complete.
        png_read_image(png, out->rows.data());
        for (png_uint_32 y = 0; y < h; ++y) sink.row(int(y), out->rows[y]);
    } else {
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, out->pixels.data(), nullptr);
            sink.row(int(y), out->pixels.data());
        }
    }
    // Reads the chunks after the pixels, so a file cut off there still ends as Damaged although
    // the sink has had its rows.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
}

void pngWrite(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}

// Nothing is buffered, so there is nothing to do, but it has to be passed: with a null flush
// libpng falls back to one that takes the io pointer for a FILE.
void pngFlush(png_structp) {}

// ---- JPEG ---------------------------------------------------------------

struct JpegError {
    // Must stay the first member: jpegErrorExit gets only a pointer to mgr and casts it back to
    // the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default, which ends the process. It must not return either, so it stores the
// text and jumps to the setjmp of decodeJpeg or encodeJpeg.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (a file cut short, bad data) are counted, not printed.
void jpegSilent(j_common_ptr cinfo, int level) {
    // Negative levels are warnings, the rest trace messages. decodeJpeg reads the count at the end
    // to tell a damaged file from a whole one.
    if (level < 0) cinfo->err->num_warnings++;
}

DecodeResult decodeJpeg(const std::vector<std::uint8_t>& bytes, PictureRowSink& sink, int maxSide,
                        std::int64_t maxPixels) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    // Set up before jpeg_create_decompress, which can already report an error through it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilent;
    const auto line = std::make_unique<std::vector<std::uint8_t>>();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {nullptr, DecodeError::Damaged, err.message};
    }
    jpeg_create_decompress(&cinfo);
    // The bytes are read in place and not copied, so they have to outlive the decompressor.
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (tooLarge(cinfo.image_width, cinfo.image_height, maxSide, maxPixels)) {
        const std::string size = std::to_string(cinfo.image_width) + "x" + std::to_string(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return {nullptr, DecodeError::TooLarge, size};
    }
    // Takes effect only between jpeg_read_header and jpeg_start_decompress. The RGBA form, an
    // extension of libjpeg-turbo, fills alpha with 255, so the sink gets the same layout as from a
    // PNG.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    // The output size is read after jpeg_start_decompress, which settles it.
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    try {
        sink.begin(w, h);
        line->resize(std::size_t(w) * 4);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        const int y = int(cinfo.output_scanline);
        JSAMPROW row = line->data();
        jpeg_read_scanlines(&cinfo, &row, 1);
        sink.row(y, line->data());
    }
    // A file cut short reads as grey lines with a warning; libjpeg reports it in num_warnings.
    const bool cut = err.mgr.num_warnings > 0;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (cut) return {nullptr, DecodeError::Damaged, "truncated or corrupt data"};
    return {};
}

// The whole picture in RGBA32, rows bottom first.
class WholePicture final : public PictureRowSink {
public:
    PicturePtr picture;
    void begin(int width, int height) override { picture = makePicture(width, height, PixelLayout::RGBA32); }
    // Row 0 is the top of the file and goes to the last row of the picture: with a height of 4, y
    // 0 lands in row 3 and y 3 in row 0.
    void row(int y, const std::uint8_t* rgba) override {
        std::memcpy(picture->row(picture->height() - 1 - y), rgba, std::size_t(picture->width()) * 4);
    }
};

}  // namespace

DecodeResult PngJpegCodec::decodeRows(const std::vector<std::uint8_t>& bytes, PictureRowSink& sink, int maxSide,
                                      std::int64_t maxPixels) {
    if (bytes.empty()) return {nullptr, DecodeError::Empty, "no bytes"};
    // The format comes from the content, so a JPEG named .png still decodes.
    if (isPng(bytes)) return decodePng(bytes, sink, maxSide, maxPixels);
    if (isJpeg(bytes)) return decodeJpeg(bytes, sink, maxSide, maxPixels);
    return {nullptr, DecodeError::NotAPicture, "unknown format"};
}

DecodeResult PngJpegCodec::decode(const std::vector<std::uint8_t>& bytes, int maxSide, std::int64_t maxPixels) {
    WholePicture whole;
    DecodeResult r = decodeRows(bytes, whole, maxSide, maxPixels);
    // Moved only on success; after an error the partly filled picture dies with whole.
    if (r.error == DecodeError::None) r.picture = std::move(whole.picture);
    return r;
}

namespace {

// Gives an empty vector for an empty picture, a layout without a PNG colour type and any libpng
// error, so callers test for emptiness.
std::vector<std::uint8_t> writePng(const Picture& pic, bool quick) {
    std::vector<std::uint8_t> out;
    if (pic.empty()) return out;
    const volatile int colorType = pic.layout() == PixelLayout::RGBA32  ? PNG_COLOR_TYPE_RGBA
                          : pic.layout() == PixelLayout::RGB24 ? PNG_COLOR_TYPE_RGB
                          : pic.layout() == PixelLayout::Grey8 ? PNG_COLOR_TYPE_GRAY
                                                               : -1;
    if (colorType < 0) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    // Sized before setjmp, so a jump back still finds it intact and the return frees it.
    std::vector<png_bytep> rows(std::size_t(pic.height()));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, png_uint_32(pic.width()), png_uint_32(pic.height()), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (quick) {
        // One cheap filter and the quickest deflate: most of the time went
        // into trying every filter on every row at the tightest level.
        png_set_compression_level(png, 1);
        png_set_filter(png, 0, PNG_FILTER_SUB);
    }
    png_write_info(png, info);
    // The table points into the picture itself, last row first, which puts the top row first in
    // the file without copying pixels. The const_cast is for libpng's signature; it does not write
    // to these rows.
    for (int y = 0; y < pic.height(); ++y) rows[std::size_t(y)] = const_cast<png_bytep>(pic.row(pic.height() - 1 - y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<std::uint8_t> PngJpegCodec::encodePng(const Picture& pic) { return writePng(pic, false); }
std::vector<std::uint8_t> PngJpegCodec::encodePngQuickly(const Picture& pic) { return writePng(pic, true); }

std::vector<std::uint8_t> PngJpegCodec::encodeJpeg(const Picture& pic, int quality) {
    // Grey8 is refused here, though writePng takes it.
    if (pic.empty() || (pic.layout() != PixelLayout::RGB24 && pic.layout() != PixelLayout::RGBA32)) return {};
    jpeg_compress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    // libjpeg allocates this buffer with malloc and leaves it to the caller, hence the std::free
    // on both ways out.
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(mem);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(pic.width());
    cinfo.image_height = JDIMENSION(pic.height());
    cinfo.input_components = pic.channels();
    cinfo.in_color_space = pic.layout() == PixelLayout::RGBA32 ? JCS_EXT_RGBA : JCS_RGB;
    // Needs in_color_space set beforehand, and resets the tables, so the quality has to come after
    // it.
    jpeg_set_defaults(&cinfo);
    // libjpeg clamps the quality to 1..100; TRUE keeps the tables within baseline JPEG.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pic.row(pic.height() - 1 - int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // mem and memSize are final only once jpeg_finish_compress has run.
    std::vector<std::uint8_t> out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

}  // namespace orvex
