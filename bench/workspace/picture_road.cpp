/*
 * Measures how much heap the application needs to turn one picture file into an offline job. It
 * draws a test picture, encodes it with the real codec and offers it through a fake media picker
 * to an application whose other devices are fakes. The picture is opened by pressing the
 * application's own button, may be turned, and then becomes the point list and the job image. The
 * heap is read once the application is idle, and the peak after the last step, so the order of the
 * steps decides what the figure contains.
 */
#include "picture_road.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/F.h"
#include "heap_meter.h"
#include "platform/fakes/fake_media.h"
#include "platform/fakes/fake_network.h"
#include "platform/fakes/recording_device.h"
#include "platform/posix/png_jpeg_codec.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace orvex::benchroad {

namespace {

// Rings and a cross of dark strokes on white, about a tenth of the area
// engraved: a drawing a user would engrave offline.
std::vector<std::uint8_t> drawingFile(int n, bool jpeg, PngJpegCodec& codec) {
    auto p = makePicture(n, n, jpeg ? PixelLayout::RGB24 : PixelLayout::Grey8);
    const double c = n / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy);
            // A ring every n/40 pixels, n/400 wide, covers a tenth of the area. At n = 4000 that
            // is a ring 10 pixels wide every 100, and the cross's arms reach 5 pixels to each side
            // of the centre.
            const bool on = std::fmod(r, n / 40.0) < n / 400.0 || std::abs(dx) < n / 800.0 || std::abs(dy) < n / 800.0;
            // Strokes take values from 0 to 119 that change every 64 pixels, so they are dark but
            // not uniform. The rest is white.
            const std::uint8_t v = on ? std::uint8_t((x / 64 + y / 64) % 120) : 255;
            std::uint8_t* px = p->pixel(x, y);
            for (int k = 0; k < p->channels(); ++k) px[k] = v;
        }
    return jpeg ? codec.encodeJpeg(*p, 90) : codec.encodePng(*p);
}

}  // namespace

RoadFigure measure(int side, bool jpeg, bool turned) {
    RoadFigure fig;
    fig.format = jpeg ? "jpeg" : "png";
    fig.turned = turned;
    fig.side = side;

    PngJpegCodec codec;
    FakeMedia media;
    // Made before the heap is read, so the stored file counts as already in use and not as part of
    // the road.
    media.files["/pick/file"] = drawingFile(side, jpeg, codec);
    fig.fileBytes = media.files["/pick/file"].size();
    MemoryPrefs prefs;
    prefs.setInt("language", 2);
    FakeNetwork net;
    FakeNetInterfaces interfaces;
    SeededRandom random{1234};
    RecordingVibrator vibrator;
    RecordingSound sound;
    RecordingScreen screen;
    RecordingLifecycle lifecycle;
    // Holds pointers to the locals above. They are declared before the application, so it is
    // destroyed before them.
    Services s;
    s.prefs = &prefs;
    s.udp = &net;
    s.net = &interfaces;
    s.random = &random;
    s.vibrator = &vibrator;
    s.sound = &sound;
    s.screen = &screen;
    s.lifecycle = &lifecycle;
    s.codec = &codec;
    s.media = &media;
    auto app = std::make_unique<App>(s);
    app->start();
    F& f = app->f;
    f.readconfig(1);

    // Taken after the start and the configuration, so that their memory is left out. The reset
    // follows at once, which keeps the peak from falling below this value.
    const std::size_t idle = benchheap::live();
    benchheap::resetPeak();
    f.openpicisfoldercheckbox.setValue(true);
    app->widgets.get<Button>("openpicbtn").press();
    // Gives the picker's answer to the press above, with the path under which the file was stored.
    media.answer("/pick/file");
    if (turned) {
        f.rotatebtn();
        // A turn that did not happen would measure the plain road again.
        if (!f.nowtp || f.nowtp->rotate != 90) fig.turned = false;
    }
    // The job image is built from the point list. If the list fails, entries stays 0 and
    // imageBuilt false.
    if (f.clist()) {
        fig.entries = f.list.size();
        fig.imageBuilt = f.clxbuf();
    }
    fig.peakBytes = benchheap::peak() - idle;
    return fig;
}

}  // namespace orvex::benchroad
