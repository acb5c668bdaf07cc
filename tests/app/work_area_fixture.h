#pragma once
// A work screen on fake platform services, with a real PNG/JPEG codec, a
// gallery whose answers the test gives, and packaged files held in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fakes/fake_media.h"
#include "platform/posix/png_jpeg_codec.h"
#include "support/app_harness.h"

namespace orvex::testing {

struct WorkArea : ::testing::Test {
    AppHarness h;
    PngJpegCodec codec;
    FakeMedia media;
    MemoryResources resources;
    FileStore* files = nullptr;  // a test that keeps the work area hands one
    App* app = nullptr;
    F* f = nullptr;
    int language = 2;

    void SetUp() override { start(1); }

    // Starts afresh with the parameters of a model loaded.
    void start(int model) {
        h.app.reset();
        h.fake.prefs.setInt("language", language);
        Services s = h.fake.services();
        s.codec = &codec;
        s.media = &media;
        s.resources = &resources;
        s.files = files;
        h.app = std::make_unique<App>(s);
        h.app->start();
        app = h.app.get();
        f = &app->f;
        f->readconfig(std::uint8_t(model));
    }

    std::string status() const { return app->u.zttexttime ? app->u.zttext.text() : std::string(); }
    void clearStatus() {
        app->u.zttext.setText("");
        app->u.zttexttime = 0;
    }

    // A solid w x h block of one level on a transparent border one pixel
    // wide, so that it trims to exactly (w + 2) x (h + 2).
    static PicturePtr block(int w, int h, std::uint8_t level = 0) {
        auto p = makePicture(w + 4, h + 4, PixelLayout::RGBA32);
        for (int y = 0; y < h + 4; ++y)
            for (int x = 0; x < w + 4; ++x) {
                std::uint8_t* px = p->pixel(x, y);
                const bool in = x >= 2 && x < w + 2 && y >= 2 && y < h + 2;
                px[0] = px[1] = px[2] = in ? level : 255;
                px[3] = in ? 255 : 0;
            }
        return p;
    }

    tp* load(PicturePtr pic, bool zdj = false) { return f->loadtp(pic, true, true, zdj); }
    tp* loadBlock(int w, int h, std::uint8_t level = 0) { return load(block(w, h, level)); }

    // A G-code item as the reader would add it: its drawing and a picture.
    tp& addGcode(int x, int y, int w, int hgt) {
        auto t = std::make_unique<tp>(true);
        t->posx = x;
        t->posy = y;
        t->xstexture = makePicture(w, hgt, PixelLayout::RGBA32);
        t->owidth = w - 1;
        t->oheight = hgt - 1;
        t->nowpoints = 7;
        t->gd.push_back({});
        t->x = {1, 2, 3};
        t->y = {4, 5, 6};
        t->lx = {0, 1, 3};
        f->listtp.push_back(std::move(t));
        f->findpo();
        return *f->listtp.back();
    }

    std::vector<tp*> items() const {
        std::vector<tp*> v;
        for (auto& t : f->listtp) v.push_back(t.get());
        return v;
    }

    Widget* widget(const std::string& name) const { return app->widgets.find(name); }
    template <class W>
    W& get(const std::string& name) {
        return app->widgets.get<W>(name);
    }
    void press(const std::string& button) { get<Button>(button).press(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) f->tick();
    }
};

// Level of the pixel at column x, row y from the top as shown; -1 blank.
inline int levelAt(const Picture& p, int x, int yFromTop) {
    const std::uint8_t* px = p.pixel(x, p.height() - 1 - yFromTop);
    return px[3] == 0 ? -1 : px[0];
}

}  // namespace orvex::testing
