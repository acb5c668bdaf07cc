/*
 * Decodes PNG and JPEG files into a Picture and encodes a Picture as PNG. decode() picks the
 * format from the leading bytes, checks the size in the header, then the file's structure, and
 * only then lets Qt decode pixels, so oversized or cut files are refused before that work. The
 * checksum helpers serve pngChunksIntact(); encodePng() goes the other way and flips the rows.
 */
#include "platform/qt_picture_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <array>
#include <cstring>

#include "bridge/picture_image.h"

namespace orvex {

namespace {

bool isPng(const std::vector<std::uint8_t>& b) {
    static constexpr std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool isJpeg(const std::vector<std::uint8_t>& b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The checksum of PNG chunks (reflected polynomial 0xEDB88320).
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    // Entry n is the checksum remainder of the single byte n after eight shifts, lowest bit first,
    // so pngCrc() can take a whole byte per step.
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::uint32_t pngCrc(const std::uint8_t* p, std::size_t n) {
    const auto& t = kCrcTable;
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Shares the vector's memory without copying, so the vector must outlive the result and stay
// unchanged.
QByteArray asBytes(const std::vector<std::uint8_t>& b) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

bool pngChunksIntact(const std::vector<std::uint8_t>& b) {
    if (!isPng(b)) return false;
    std::size_t pos = 8;
    bool first = true;
    while (pos + 12 <= b.size()) {
        const std::uint32_t len = be32(&b[pos]);
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so 12 besides the
        // data. The loop condition keeps this subtraction from wrapping below zero.
        if (len > 0x7FFFFFFFu || len > b.size() - pos - 12) return false;
        const std::uint8_t* type = &b[pos + 4];
        if (first && std::memcmp(type, "IHDR", 4) != 0) return false;
        first = false;
        // The checksum covers type and data but not the length. An IHDR at 8 with 13 data bytes
        // has it at 29, and the next chunk starts at 33.
        if (pngCrc(type, 4 + std::size_t(len)) != be32(&b[pos + 8 + len])) return false;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        pos += 12 + std::size_t(len);
    }
    return false;
}

bool jpegReachesEnd(const std::vector<std::uint8_t>& b) {
    if (!isJpeg(b)) return false;
    // Walk the marker segments up to the start of scan, then look for the
    // end marker in what follows (scan data escapes 0xFF, so it cannot
    // hold one by accident).
    std::size_t pos = 2;
    while (pos + 4 <= b.size()) {
        if (b[pos] != 0xFF) return false;
        const std::uint8_t marker = b[pos + 1];
        // Extra 0xFF bytes may pad the space before a marker; step over one and look again.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        const std::size_t len = (std::size_t(b[pos + 2]) << 8) | b[pos + 3];
        // The length counts its own two bytes, so less than 2 is invalid; a segment at 20 with
        // length 16 ends at 38.
        if (len < 2 || pos + 2 + len > b.size()) return false;
        pos += 2 + len;
        if (marker == 0xDA) break;
    }
    for (std::size_t i = pos; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xD9) return true;
    return false;
}

DecodeResult QtPictureCodec::decode(const std::vector<std::uint8_t>& bytes, int maxSide) {
    if (bytes.empty()) return {nullptr, DecodeError::Empty, "no bytes"};
    const bool png = isPng(bytes);
    if (!png && !isJpeg(bytes)) return {nullptr, DecodeError::NotAPicture, "unknown format"};

    QByteArray data = asBytes(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png ? "png" : "jpeg");
    reader.setDecideFormatFromContent(false);
    // Photos keep the orientation their camera noted, as a gallery shows them.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {nullptr, DecodeError::Damaged, text(reader.errorString())};
    if (size.width() > maxSide || size.height() > maxSide)
        return {nullptr, DecodeError::TooLarge, std::to_string(size.width()) + "x" + std::to_string(size.height())};
    if (png ? !pngChunksIntact(bytes) : !jpegReachesEnd(bytes))
        return {nullptr, DecodeError::Damaged, "truncated or corrupt data"};
    // The limit has been checked above; Qt's own default would refuse the
    // largest pictures the work area takes.
    reader.setAllocationLimit(1024);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return {nullptr, DecodeError::Damaged, text(reader.errorString())};
    DecodeResult r;
    r.picture = fromQImage(image);
    return r;
}

std::vector<std::uint8_t> QtPictureCodec::encodePng(const Picture& pic) {
    if (pic.empty()) return {};
    QImage::Format format;
    switch (pic.layout()) {
        case PixelLayout::RGBA32: format = QImage::Format_RGBA8888; break;
        case PixelLayout::RGB24: format = QImage::Format_RGB888; break;
        case PixelLayout::Grey8: format = QImage::Format_Grayscale8; break;
        default: return {};
    }
    QImage image(pic.width(), pic.height(), format);
    if (image.isNull()) return {};
    const std::size_t rowBytes = std::size_t(pic.width()) * std::size_t(pic.channels());
    for (int y = 0; y < pic.height(); ++y) std::memcpy(image.scanLine(y), pic.row(pic.height() - 1 - y), rowBytes);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return {};
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

}  // namespace orvex
