#pragma once
// Jobs from the application to the simulated engraver over loopback: the
// work area is filled as the gallery would fill it, both sides run on time
// the test hands out, and the application's socket is drained as soon as
// datagrams wait, as its drivers do.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/picture.h"
#include "sim/engraving_engine.h"
#include "support/sim_fixture.h"

namespace orvex::testing {

// Drops and repeats the application's datagrams in both directions, with
// its own seeded draws.
class LossySocket final : public UdpSocket {
public:
    LossySocket(std::unique_ptr<UdpSocket> inner, double lossPct, double dupPct, std::uint64_t seed,
                std::size_t& duplicated)
        : inner_(std::move(inner)), loss_(lossPct / 100), dup_(dupPct / 100), rng_(seed), duplicated_(duplicated) {}
    bool bind(const Endpoint& local) override { return inner_->bind(local); }
    bool enableBroadcast() override { return inner_->enableBroadcast(); }
    bool sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t len) override {
        if (draw(loss_)) return true;  // lost on the way
        if (draw(dup_)) {
            inner_->sendTo(to, data, len);
            ++duplicated_;
        }
        return inner_->sendTo(to, data, len);
    }
    std::size_t available() override { return inner_->available(); }
    int receive(std::uint8_t* buf, std::size_t cap, Endpoint& from) override {
        for (;;) {
            const int n = inner_->receive(buf, cap, from);
            if (n < 0 || !draw(loss_)) return n;
        }
    }
    void close() override { inner_->close(); }
    Endpoint localEndpoint() const override { return inner_->localEndpoint(); }
    int nativeHandle() const override { return inner_->nativeHandle(); }

private:
    bool draw(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    std::unique_ptr<UdpSocket> inner_;
    double loss_, dup_;
    std::mt19937_64 rng_;
    std::size_t& duplicated_;
};

class LossySockets final : public UdpSocketFactory {
public:
    LossySockets(UdpSocketFactory& inner, double lossPct, double dupPct)
        : inner_(inner), loss_(lossPct), dup_(dupPct) {}
    std::unique_ptr<UdpSocket> create() override {
        return std::make_unique<LossySocket>(inner_.create(), loss_, dup_, 0xC0FFEE + ++made_, duplicated_);
    }
    // Datagrams the application's sockets sent twice.
    std::size_t duplicated() const { return duplicated_; }

private:
    UdpSocketFactory& inner_;
    double loss_, dup_;
    int made_ = 0;
    std::size_t duplicated_ = 0;
};

class EngraveTest : public SimFixture {
protected:
    std::unique_ptr<LossySockets> lossy;

    sim::EngravingEngine& engine() { return *machine->engravingEngine(); }

    // Starts the application on lossy sockets (after startMachine).
    void startLossyApp(double lossPct, double dupPct) {
        lossy = std::make_unique<LossySockets>(sockets, lossPct, dupPct);
        startApp(2, lossy.get());
    }
    // Both sides move on in 10 ms steps: a frame, the app's timers, the
    // machine, then whatever the machine sent is answered at once.
    void go(int ms) {
        for (int t = 0; t < ms; t += 10) both();
    }
    bool until(const std::function<bool()>& done, int ms) {
        for (int t = 0; t < ms; t += 10) {
            if (done()) return true;
            both();
        }
        return done();
    }
    void online() {
        ASSERT_TRUE(until([&] { return listed() != nullptr; }, 3000)) << "the simulator was not found";
        app->u.selectclient(machine->id());
        ASSERT_TRUE(until([&] { return app->u.nowonline; }, 3000)) << "no answer to the connect request";
        F& f = app->f;
        f.dktimenum.setValueWithoutNotify("3");  // the quickest a Q1 takes
        f.dklaserAnum.setValueWithoutNotify("100");
        f.dkcinum.setValueWithoutNotify("1");
        f.fscombox.setValueWithoutNotify(1);
        f.listisok = false;
    }
    // A picture as a file would give it: a gradient, a transparent corner
    // and a white stripe that is not engraved.
    tp& addPicture(int w = 48, int h = 32, std::uint32_t seed = 5) {
        PicturePtr p = makePicture(w, h, PixelLayout::RGBA32);
        std::mt19937 rng(seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* px = p->pixel(x, y);
                const std::uint8_t v = std::uint8_t((x * 5 + y * 3 + rng() % 7) % 256);
                px[0] = px[1] = px[2] = (x == w / 2) ? 255 : v;
                px[3] = (x < 6 && y < 6) ? 0 : 255;
            }
        tp* t = app->f.loadtp(p, true, true, false);
        EXPECT_NE(t, nullptr);
        return *t;
    }
    // Plays a mode and waits until the machine has ended the job it started.
    const sim::EngravingResult* playToEnd(std::uint8_t mode, int ms = 60000) {
        const int before = engine().jobsSeen();
        const std::size_t kept = engine().results().size();
        app->u.play(mode);
        const bool ended = until(
            [&] { return engine().jobsSeen() > before && engine().results().size() > kept && !engine().jobRunning(); },
            ms);
        EXPECT_TRUE(ended) << "the job did not end";
        return ended ? engine().lastResult() : nullptr;
    }
    bool statusSays(const std::string& s) const { return app->u.zttext.text().find(s) != std::string::npos; }

    // The machine's raster must show each engraved pixel of the items' pictures
    // in the grey of its darkness, and nothing else.
    static void expectRaster(const sim::EngravingResult& r, const std::vector<const tp*>& items) {
        ASSERT_NE(r.raster, nullptr) << "nothing was engraved";
        ASSERT_EQ(r.placement.scale, 1);
        const Picture& got = *r.raster;
        // Expected grey by work-area point; overlapping pictures keep the darker tone.
        std::map<std::pair<int, int>, int> want;
        for (const tp* t : items) {
            const Picture& pic = *t->xstexture;
            for (int row = 0; row < pic.height(); ++row)
                for (int c = 0; c < pic.width(); ++c) {
                    const std::uint8_t* px = pic.pixel(c, pic.height() - 1 - row);
                    if (px[3] == 0 || px[0] >= 244) continue;
                    const int g = px[0] / 4 * 4;
                    auto [it, fresh] = want.emplace(std::make_pair(t->posx + c, t->posy + row), g);
                    if (!fresh) it->second = std::min(it->second, g);
                }
        }
        ASSERT_FALSE(want.empty());
        int minx = 1 << 30, miny = 1 << 30, maxx = -1, maxy = -1;
        for (const auto& [p, g] : want) {
            minx = std::min(minx, p.first);
            miny = std::min(miny, p.second);
            maxx = std::max(maxx, p.first);
            maxy = std::max(maxy, p.second);
        }
        EXPECT_EQ(r.placement.minx, minx);
        EXPECT_EQ(r.placement.miny, miny);
        ASSERT_EQ(got.width(), maxx - minx + 1);
        ASSERT_EQ(got.height(), maxy - miny + 1);
        int wrong = 0;
        for (int cy = 0; cy < got.height(); ++cy)
            for (int cx = 0; cx < got.width(); ++cx) {
                const auto it = want.find({minx + cx, miny + cy});
                const int expected = it == want.end() ? 255 : it->second;
                if (*got.pixel(cx, got.height() - 1 - cy) != expected && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << cx << "," << cy << " is " << int(*got.pixel(cx, got.height() - 1 - cy))
                                  << ", expected " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }

private:
    void both() {
        app->frame({});
        app->advance(10);
        now += 10;
        machine->poll(now);
        if (alsoRun) alsoRun(10);
        app->u.drain();
    }
};

}  // namespace orvex::testing
