/*
 * Reads an SVG drawing into polylines in millimetres and, when asked, a raster picture of the same
 * page. The bytes first pass through cleaned(), which gives the document for Qt SVG together with
 * the root's size texts. QtSvgReader::read() works out the page size from those, then renders into
 * a LineDevice, whose engine passes the painter's shapes to a PolylineBuilder instead of drawing
 * them. The same renderer paints the picture afterwards, so lines and picture share one document
 * and one page size. QtGuiHost supplies a QGuiApplication where the process has none.
 */
#include "platform/vector/qt_svg_reader.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextItem>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "vector/polyline_builder.h"

namespace orvex {

namespace {

// ---- The document, without what would reach outside it.

struct Cleaned {
    // Stays empty after a pass without a writer; the caller fills it in or runs a second pass.
    QByteArray svg;
    bool dropped = false;
    QString width, height, viewBox;
};

bool localreference(QStringView v) {
    // "#part" and "data:..." count as local, and so does an empty value; "a.png" does not.
    const QStringView t = v.trimmed();
    return t.isEmpty() || t.startsWith(u'#') || t.startsWith(u"data:", Qt::CaseInsensitive);
}

// A url(...) in a style naming anything but a part of this document.
bool externalurl(QStringView v) {
    qsizetype at = 0;
    while ((at = v.indexOf(u"url(", at, Qt::CaseInsensitive)) >= 0) {
        QStringView rest = v.mid(at + 4).trimmed();
        // An opening quote is skipped, so url('#g') is local just like url(#g), while url('a.css')
        // is external.
        if (rest.startsWith(u'\'') || rest.startsWith(u'"')) rest = rest.mid(1);
        if (!rest.startsWith(u'#')) return true;
        // One local reference does not clear the whole text: the search goes on behind it for the
        // next one.
        at += 4;
    }
    return false;
}

// Elements left out with everything inside them.
bool dropped(const QXmlStreamReader& r) {
    // The name without its prefix, so "svg:script" is caught as well as "script"; likewise the
    // href test below also matches "xlink:href".
    const QStringView n = r.name();
    if (n == u"script" || n == u"foreignObject" || n == u"iframe" || n == u"audio" || n == u"video") return true;
    // A link only points elsewhere when clicked: its drawing stays.
    if (n == u"a") return false;
    for (const QXmlStreamAttribute& a : r.attributes())
        if (a.name() == u"href" && !localreference(a.value())) return true;
    return false;
}

// Attributes that hold only numbers and path data: no reference to look for.
bool plaindata(QStringView name) {
    // Skipping these spares a search through path data, which can be the bulk of a drawing.
    return name == u"d" || name == u"points" || name == u"transform" || name == u"viewBox" || name == u"x" ||
           name == u"y" || name == u"width" || name == u"height";
}

// One pass over the document: with a writer, the document without the
// parts that reach outside it; without, only whether there are any.
std::optional<Cleaned> cleaned(const QByteArray& in, bool write) {
    Cleaned c;
    QXmlStreamReader r(in);
    QXmlStreamWriter writer(&c.svg);
    QXmlStreamWriter* w = write ? &writer : nullptr;
    // Counts the open elements of a subtree being left out, the dropped element included. A
    // foreignObject holding one group goes 1, 2, 1, 0, and copying resumes with the token after
    // its end tag.
    int skipdepth = 0;
    bool root = true;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        // The error is looked at again after the loop, where it refuses the file; a half-copied
        // document is never returned.
        if (r.hasError()) break;
        if (skipdepth > 0) {
            if (t == QXmlStreamReader::StartElement) ++skipdepth;
            if (t == QXmlStreamReader::EndElement) --skipdepth;
            continue;
        }
        switch (t) {
            case QXmlStreamReader::StartElement: {
                if (root) {
                    // Anything whose outermost element is not svg, such as an HTML page, is
                    // refused here.
                    if (r.name() != u"svg") return std::nullopt;
                    root = false;
                    c.width = r.attributes().value(QStringLiteral("width")).toString();
                    c.height = r.attributes().value(QStringLiteral("height")).toString();
                    c.viewBox = r.attributes().value(QStringLiteral("viewBox")).toString();
                }
                if (dropped(r)) {
                    c.dropped = true;
                    // The dropped element's own end tag brings this back to 0 inside the skipping
                    // branch, so no end tag is written for a start tag that was not.
                    skipdepth = 1;
                    break;
                }
                // Written with the names and declarations as the file spells
                // them, so its prefixes stay its own.
                if (w) {
                    w->writeStartElement(r.qualifiedName().toString());
                    for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations())
                        w->writeAttribute(d.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                               : QStringLiteral("xmlns:") + d.prefix().toString(),
                                          d.namespaceUri().toString());
                }
                // Here only the attribute goes and the element stays. This is also where a link
                // element, kept by dropped(), loses an address outside the document.
                for (const QXmlStreamAttribute& a : r.attributes()) {
                    // Event handlers would be scripts.
                    if (a.name().startsWith(u"on") || (a.name() == u"href" && !localreference(a.value())) ||
                        (!plaindata(a.name()) && externalurl(a.value()))) {
                        c.dropped = true;
                        continue;
                    }
                    if (w) w->writeAttribute(a.qualifiedName().toString(), a.value().toString());
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (w) w->writeEndElement();
                break;
            case QXmlStreamReader::Characters:
                // White space can hold no reference, so it is copied without a search.
                if (r.isWhitespace()) {
                    if (w) w->writeCharacters(r.text().toString());
                    break;
                }
                // A style sheet may import another one.
                if (r.text().contains(u"@import", Qt::CaseInsensitive) || externalurl(r.text())) {
                    // The whole run of text is left out, so a style sheet with one import also
                    // loses the other rules in that run.
                    c.dropped = true;
                    break;
                }
                if (w && r.isCDATA())
                    w->writeCDATA(r.text().toString());
                else if (w)
                    w->writeCharacters(r.text().toString());
                break;
            // The document type (which may declare entities from other files)
            // and processing instructions (style sheets) are left out.
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::ProcessingInstruction: c.dropped = true; break;
            // An entity the reader could not resolve leaves unknown text in the drawing, so the
            // file is refused rather than drawn with a gap.
            case QXmlStreamReader::EntityReference: return std::nullopt;
            // Comments and the XML declaration are not copied and do not count as dropped. The
            // writer puts out UTF-8, which is what a document without a declaration is read as.
            default: break;
        }
    }
    // With root still set no element was ever met, so there is no drawing.
    if (r.hasError() || root) return std::nullopt;
    return c;
}

// Whether the bytes hold anything that could name another file, a script,
// a document type or a style sheet. Most drawings hold none of these and
// are handed to Qt SVG as they are; any other is gone through element by
// element.
bool mayreachout(const QByteArray& in) {
    // A match proves nothing by itself: "<!" also begins a plain comment, and "url(" may name a
    // gradient in the same file. It only sends the document to the slower pass, which decides.
    static constexpr std::string_view kmarks[] = {"href",    "url(",          "url (",  "script", "<!",    "stylesheet",
                                                  "@import", "foreignObject", "iframe", "audio",  "video", "&"};
    // One pass over the bytes, however many marks: only where a mark could
    // begin are they compared.
    static constexpr std::array<bool, 256> kfirst = [] {
        // A table, built at compile time, of the bytes a mark can begin with; "href" sets the
        // entry for 'h'. The cast to unsigned char matters, since a byte above 127 could otherwise
        // become a negative index.
        std::array<bool, 256> t{};
        for (std::string_view m : kmarks) t[static_cast<unsigned char>(m[0])] = true;
        return t;
    }();
    const std::string_view s(in.constData(), std::size_t(in.size()));
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!kfirst[static_cast<unsigned char>(s[i])]) continue;
        const std::string_view rest = s.substr(i);
        for (std::string_view m : kmarks)
            if (rest.starts_with(m)) return true;
    }
    return false;
}

// Only the root element's size and view box.
std::optional<Cleaned> rootonly(const QByteArray& in) {
    Cleaned c;
    QXmlStreamReader r(in);
    while (!r.atEnd()) {
        // Reading stops at the first element, so damage further on goes unnoticed here and is left
        // to the renderer's validity check.
        if (r.readNext() == QXmlStreamReader::StartElement) {
            if (r.name() != u"svg") return std::nullopt;
            c.width = r.attributes().value(QStringLiteral("width")).toString();
            c.height = r.attributes().value(QStringLiteral("height")).toString();
            c.viewBox = r.attributes().value(QStringLiteral("viewBox")).toString();
            c.svg = in;
            return c;
        }
    }
    return std::nullopt;
}

// The document Qt SVG is given: the file itself when nothing in it reaches
// outside, else the file without those parts.
std::optional<Cleaned> cleaned(const QByteArray& in) {
    if (!mayreachout(in)) return rootonly(in);
    // A pass without writing comes first, so a drawing with nothing but local references, such as
    // url(#g), reaches Qt byte for byte as it was. Only one that loses something is written anew.
    std::optional<Cleaned> c = cleaned(in, false);
    if (!c) return c;
    if (!c->dropped) {
        c->svg = in;
        return c;
    }
    return cleaned(in, true);
}

// ---- The file's size.

// A length in millimetres; nothing for a missing or relative one.
std::optional<double> lengthmm(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Millimetres per unit, from 96 pixels, 72 points or 6 picas to the inch: "72pt" and "96px"
    // both come to 25.4 mm, "10cm" to 100 mm.
    static constexpr struct {
        const char16_t* unit;
        double mm;
    } kunits[] = {{u"mm", 1},           {u"cm", 10},          {u"in", 25.4},       {u"pt", 25.4 / 72},
                  {u"pc", 25.4 / 6},    {u"px", 25.4 / 96}};
    double per = 25.4 / 96;  // a bare number is in pixels
    QString number = t;
    bool matched = false;
    for (const auto& u : kunits) {
        if (t.endsWith(QStringView(u.unit), Qt::CaseInsensitive)) {
            per = u.mm;
            // Cutting two characters is right because each unit in the table has two letters; a
            // longer or shorter one would need its own length here.
            number = t.left(t.size() - 2);
            matched = true;
            break;
        }
    }
    // Without a known unit the text must end like a number, so "50%" and "2em" count as no size
    // and the view box decides.
    if (!matched && !t.isEmpty() && !(t.back().isDigit() || t.back() == u'.')) return std::nullopt;  // %, em
    bool ok = false;
    const double v = number.trimmed().toDouble(&ok);
    // Zero and negative lengths are treated as missing too, so a returned length is finite and
    // above zero before it is scaled.
    if (!ok || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v * per;
}

std::optional<QRectF> viewbox(const QString& text) {
    QString t = text;
    // Commas become spaces, so "0,0,200,100" and "0 0 200 100" give the same box, 200 wide and 100
    // high.
    t.replace(u',', u' ');
    const QStringList parts = t.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4) return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(v[i])) return std::nullopt;
    }
    // The width and height are used as divisors when the page is sized, so a box without area is
    // refused.
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return QRectF(v[0], v[1], v[2], v[3]);
}

// ---- A paint device that keeps the geometry the painter is asked to draw.

class LineEngine final : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating what an engine lacks, so shapes arrive
    // in their own coordinates and add() applies the transform itself.
    explicit LineEngine(PolylineBuilder& b) : QPaintEngine(AllFeatures), b_(b) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing is stored here because pen, brush and transform are read from the painter when a
    // shape is drawn.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawPath(const QPainterPath& path) override { add(path, true); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPainterPath p;
        if (count < 2) return;
        p.moveTo(points[0]);
        for (int i = 1; i < count; ++i) p.lineTo(points[i]);
        const bool closed = mode != PolylineMode;
        // Puts the last edge into the path itself. A polygon that is stroked but not filled needs
        // that, since add() closes only filled shapes.
        if (closed) p.closeSubpath();
        add(p, closed);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        QPolygonF f;
        for (int i = 0; i < count; ++i) f << QPointF(points[i]);
        drawPolygon(f.constData(), int(f.size()), mode);
    }
    void drawLines(const QLineF* lines, int count) override {
        QPainterPath p;
        for (int i = 0; i < count; ++i) {
            p.moveTo(lines[i].p1());
            p.lineTo(lines[i].p2());
        }
        // Separate lines enclose nothing, so they stay open even while a brush is set.
        add(p, false);
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }
    void drawRects(const QRectF* rects, int count) override {
        QPainterPath p;
        for (int i = 0; i < count; ++i) p.addRect(rects[i]);
        add(p, true);
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawEllipse(const QRectF& r) override {
        QPainterPath p;
        p.addEllipse(r);
        add(p, true);
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        QPainterPath p;
        // Text becomes the outlines of its letters, placed with the baseline at the given point,
        // and is then treated like any other path.
        p.addText(at, item.font(), item.text());
        add(p, true);
    }
    // Pictures in a drawing are no lines.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

private:
    bool filling() const { return painter()->brush().style() != Qt::NoBrush; }
    bool stroking() const { return painter()->pen().style() != Qt::NoPen; }

    // A shape that is neither stroked nor filled draws nothing; a filled
    // one's edge is closed, unless it is an open line.
    void add(const QPainterPath& path, bool closable) {
        const bool fill = filling(), stroke = stroking();
        if (!fill && !stroke) return;
        const bool close = fill && closable;
        // Maps to device units, which are millimetres because read() renders into a rectangle of
        // the page's size in millimetres. Points are mapped before they reach the builder, whose
        // tolerance is also given in millimetres.
        const QTransform t = painter()->combinedTransform();
        auto mm = [&](qreal x, qreal y) {
            const QPointF p = t.map(QPointF(x, y));
            return PointMm{p.x(), p.y()};
        };
        const int n = path.elementCount();
        // The element that began the current subpath; at -1 there is none yet, so the first move
        // closes nothing.
        int start = -1;
        auto closesub = [&] {
            if (close && start >= 0) b_.close();
        };
        // Stops as soon as the builder reports overflow, so a huge path is not walked to its end
        // for a result that read() refuses.
        for (int i = 0; i < n && !b_.overflow(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
                case QPainterPath::MoveToElement:
                    // A new move ends the subpath before it, so a filled path with a hole gets
                    // both of its rings closed.
                    closesub();
                    b_.moveto(mm(e.x, e.y));
                    start = i;
                    break;
                case QPainterPath::LineToElement: b_.lineto(mm(e.x, e.y)); break;
                case QPainterPath::CurveToElement:
                    // Qt stores a cubic curve as three elements: the first control point here,
                    // then the second control point and the end as data elements. The test keeps a
                    // cut-off curve from reading past the path, and the step of 2 passes over the
                    // data elements.
                    if (i + 2 < n) {
                        const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                        b_.cubicto(mm(e.x, e.y), mm(c2.x, c2.y), mm(end.x, end.y));
                        i += 2;
                    }
                    break;
                case QPainterPath::CurveToDataElement: break;
            }
        }
        // The last subpath has no move after it to close it. A filled triangle thus gives moveto,
        // lineto, lineto, close and end.
        closesub();
        b_.end();
    }

    PolylineBuilder& b_;
};

class LineDevice final : public QPaintDevice {
public:
    LineDevice(PolylineBuilder& b, int w, int h) : engine_(b), w_(w), h_(h) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return w_;
            case PdmHeight: return h_;
            // The size in millimetres equals the size in units, in keeping with the 25 dots per
            // inch below, the whole number nearest to 25.4.
            case PdmWidthMM: return w_;
            case PdmHeightMM: return h_;
            case PdmNumColors: return INT_MAX;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 25;  // a unit is a millimetre
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because paintEngine() is const but must return an engine that can be changed. The
    // engine refers to the caller's builder, which has to outlive this device.
    mutable LineEngine engine_;
    int w_, h_;
};

VectorReadResult failed(VectorFailure f, std::string detail) {
    VectorReadResult r;
    r.failure = f;
    r.detail = std::move(detail);
    return r;
}

PicturePtr topicture(const QImage& in) {
    // This format fixes the byte order as red, green, blue, alpha on any machine, so the rows can
    // be copied as they are.
    const QImage img = in.convertToFormat(QImage::Format_RGBA8888);
    PicturePtr pic = makePicture(img.width(), img.height(), PixelLayout::RGBA32);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(pic->row(img.height() - 1 - y), img.constScanLine(y), std::size_t(img.width()) * 4);
    return pic;
}

}  // namespace

VectorReadResult QtSvgReader::read(std::span<const std::uint8_t> bytes, const VectorReadOptions& o) {
    if (bytes.empty()) return failed(VectorFailure::damaged, "the file is empty");
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const std::optional<Cleaned> doc = cleaned(raw);
    if (!doc) return failed(VectorFailure::damaged, "the file is not a readable SVG drawing");

    QSvgRenderer renderer(doc->svg);
    if (!renderer.isValid()) return failed(VectorFailure::damaged, "the file is not a readable SVG drawing");

    // The page in millimetres: its own size, else its view box (or Qt's
    // idea of its size) fitted into the box given.
    const std::optional<double> w = lengthmm(doc->width), h = lengthmm(doc->height);
    const std::optional<QRectF> vb = viewbox(doc->viewBox);
    // Only the proportions of this are used when one side is known, so its unit does not matter.
    const QSizeF shape = vb ? vb->size() : QSizeF(renderer.defaultSize());
    double wmm = 0, hmm = 0;
    bool sized = true;
    if (w && h) {
        wmm = *w, hmm = *h;
    } else if (w && shape.width() > 0) {
        // The missing side follows the proportions: a width of 100 mm with a 200 by 100 view box
        // gives a height of 50 mm.
        wmm = *w, hmm = *w * shape.height() / shape.width();
    } else if (h && shape.height() > 0) {
        hmm = *h, wmm = *h * shape.width() / shape.height();
    } else if (shape.width() > 0 && shape.height() > 0) {
        // Tells the caller that the file named no usable size. A 200 by 100 shape in an 80 by 80
        // box is scaled by the smaller factor, 0.4, to 80 by 40 mm.
        sized = false;
        const double s = std::min(o.fitWidthMm / shape.width(), o.fitHeightMm / shape.height());
        wmm = shape.width() * s, hmm = shape.height() * s;
    }
    // Written as a negated test so that NaN is refused too; a page for which no case above applied
    // still has its zeros and also ends here.
    if (!(wmm > 0 && hmm > 0) || !std::isfinite(wmm) || !std::isfinite(hmm))
        return failed(VectorFailure::empty, "the drawing has no size");

    VectorReadResult r;
    r.sized = sized;
    r.droppedexternal = doc->dropped;
    r.lines.widthMm = wmm;
    r.lines.heightMm = hmm;

    PolylineBuilder b(o.toleranceMm, o.maxsegments);
    {
        // The device takes whole units, rounded up so that the page fits, while the rendering
        // rectangle keeps the exact size. The block ends the painter before its device goes and
        // before the builder is read.
        LineDevice device(b, int(std::ceil(wmm)), int(std::ceil(hmm)));
        QPainter p(&device);
        renderer.render(&p, QRectF(0, 0, wmm, hmm));
    }
    // Too many segments refuse the whole drawing, so a caller never gets one with its later lines
    // cut off.
    if (b.overflow())
        return failed(VectorFailure::toomanylines,
                      "the drawing has more than " + std::to_string(o.maxsegments) + " segments");
    r.lines.lines = b.take();
    // A drawing made up of nothing but embedded pictures ends here, because the line engine
    // ignores them, even if a picture was asked for.
    if (r.lines.lines.empty()) return failed(VectorFailure::empty, "the drawing has no lines to engrave");

    if (o.pictureMmPerPixel > 0) {
        // Rounded up and compared as doubles, before the conversion to int, so an enormous page
        // cannot overflow it. A page 100 mm wide at 0.5 mm per pixel needs 200 pixels.
        const double pw = std::ceil(wmm / o.pictureMmPerPixel), ph = std::ceil(hmm / o.pictureMmPerPixel);
        if (pw > o.maxPictureSide || ph > o.maxPictureSide)
            return failed(VectorFailure::toolarge, "the drawing is larger than a picture of " +
                                                       std::to_string(o.maxPictureSide) + " pixels a side");
        QImage img(int(pw), int(ph), QImage::Format_ARGB32);
        if (img.isNull()) return failed(VectorFailure::toolarge, "the drawing's picture does not fit in memory");
        // A new QImage holds undefined pixels, so it is filled before painting; what the drawing
        // leaves bare comes out white.
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // The exact size is used here, not the rounded one, so the scale stays true: 50.25 mm
            // at 0.5 mm per pixel covers 100.5 of 101 pixels.
            renderer.render(&p, QRectF(0, 0, wmm / o.pictureMmPerPixel, hmm / o.pictureMmPerPixel));
        }
        r.picture = topicture(img);
    }
    return r;
}

QtGuiHost::QtGuiHost() {
    // Qt allows one application object per process, so an existing one is used and app_ stays
    // null; the destructor then ends nothing that belongs to someone else.
    if (QCoreApplication::instance()) return;
    // Qt needs argc and argv to stay valid as long as the application object lives, so they may
    // not be locals of this constructor.
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

QtGuiHost::~QtGuiHost() = default;

}  // namespace orvex
