#pragma once
// The application's side of jobs, played by hand from the wire layouts: it
// builds job headers byte by byte, answers the machine's point and chunk
// requests from the job it holds (every request, repeats included), answers
// every other machine request, and resends its own requests until answered.
// Nothing here uses the simulator's own readers or writers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "job/job_image.h"
#include "job/point_list.h"
#include "platform/random.h"
#include "protocol/crc.h"
#include "sim_fixture.h"

namespace orvex::sim::testing {

struct Values {
    std::uint16_t pointtime = 64;  // 1 ms a point
    std::uint16_t cuttime = 64;
    std::uint8_t dkA = 100, dkpwm = 255, cutA = 100, cutpwm = 255;
};

inline void putValues(std::vector<std::uint8_t>& p, const Values& v) {
    const std::size_t at = p.size();
    p.resize(at + 8);
    wr16(&p[at], v.pointtime);
    wr16(&p[at + 2], v.cuttime);
    p[at + 4] = v.dkA;
    p[at + 5] = v.dkpwm;
    p[at + 6] = v.cutA;
    p[at + 7] = v.cutpwm;
}

// Online header: count (24), packets (16), middle x, middle y, then the values.
inline std::vector<std::uint8_t> onlineHeader(std::size_t count, const Values& v = {}) {
    std::vector<std::uint8_t> p(9);
    wr24(&p[0], std::uint32_t(count));
    wr16(&p[3], std::uint32_t((count + 199) / 200));
    wr16(&p[5], 500);
    wr16(&p[7], 400);
    putValues(p, v);
    return p;
}

// Block-table form: mode, CRC, blocks, count, image length, box and middle,
// values, 0, then the sizes, the points and the checksums of the blocks.
inline std::vector<std::uint8_t> offlineHeader(std::uint8_t mode, const JobImage& img, const Values& v = {}) {
    const int b = img.blockcount;
    std::vector<std::uint8_t> p(12);
    p[0] = mode;
    p[5] = std::uint8_t(b);
    wr24(&p[6], std::uint32_t(img.allpointcount));
    wr24(&p[9], std::uint32_t(img.allsmalllength4k));
    for (std::uint32_t box : {10u, 20u, 300u, 400u, 155u, 210u}) {
        p.resize(p.size() + 2);
        wr16(&p[p.size() - 2], box);
    }
    putValues(p, v);
    p.push_back(0);
    for (int i = 0; i < b; ++i) {
        p.resize(p.size() + 2);
        wr16(&p[p.size() - 2], std::uint32_t(img.smallsize[std::size_t(i)]));
    }
    for (int i = 0; i < b; ++i) {
        p.resize(p.size() + 2);
        wr16(&p[p.size() - 2], std::uint32_t(img.bigpsize[std::size_t(i)]));
    }
    for (int i = 0; i < b; ++i) {
        p.resize(p.size() + 4);
        wr32(&p[p.size() - 4], img.smallcrc[std::size_t(i)]);
    }
    wr32(&p[1], crc::getcrc(p.data(), 5, p.size() - 5));
    return p;
}

// A picture section of w x h points with every darkness, then a G-code
// section with one run of four points and a dot.
inline PointList samplePoints(int w, int h) {
    PointList l;
    l.push(1, 0, pointtype::marker);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) l.push(100 + x, 50 + y, std::uint8_t(4 + (x + 3 * y) % 61));
    l.push(2, 0, pointtype::marker);
    l.push(110, 40, pointtype::runstart);
    l.push(130, 40, pointtype::runinside);
    l.push(130, 45, pointtype::runinside);
    l.push(110, 45, pointtype::runend);
    l.push(120, 30, pointtype::dot);
    return l;
}

// Points that do not compress: blocks are stored plain.
inline PointList noisyPoints(int n, std::uint64_t seed = 5) {
    SeededRandom r(seed);
    PointList l;
    l.push(1, 0, pointtype::marker);
    for (int i = 1; i < n; ++i)
        l.push(r.uniform(0, 999), r.uniform(0, 999), std::uint8_t(r.uniform(pointtype::lightest, pointtype::darkest)));
    return l;
}

inline JobImage imageOf(const PointList& l) {
    JobImage img;
    EXPECT_TRUE(clxbuf(l, img).ok);
    return img;
}

inline std::vector<std::uint8_t> bytesOf(const JobImage& img) {
    return {img.allsmallbuf.begin(), img.allsmallbuf.begin() + img.allsmalllength4k};
}

struct StateReport {
    std::uint8_t zt = 0, mode = 0;
    std::uint16_t progress = 0;
    std::uint32_t dktime = 0;
};

class AppSide {
public:
    AppSide(UdpSocket& socket, Endpoint machine) : socket_(socket), machine_(machine) {}

    // The job it holds.
    PointList points;                 // answers zxdown
    std::vector<std::uint8_t> image;  // answers lxdown (a job or firmware)
    bool serveData = true;            // false: data requests are recorded, not answered
    // Changes a chunk answer before it leaves (offset, whole datagram).
    std::function<void(std::uint32_t, std::vector<std::uint8_t>&)> tamper;
    // Changes a point packet answer before it leaves.
    std::function<void(std::vector<std::uint8_t>&)> tamperPoints;
    // Share of its datagrams sent twice.
    double dupPct = 0;

    // Machine requests, each sequence number once, in arrival order.
    std::vector<Received> requests;
    std::vector<StateReport> reports;
    std::size_t repeatsHeard = 0;

    std::uint32_t send(std::uint8_t code, const std::vector<std::uint8_t>& payload, std::int64_t nowMs) {
        const std::uint32_t n = netcount_++;
        Pending p{frame(std::uint8_t(0x80 | code), kAppId, n, payload), nowMs + resendMs};
        transmit(p.bytes);
        pending_.emplace(n, std::move(p));
        return n;
    }
    const Received* answerTo(std::uint32_t n) const {
        auto it = answers_.find(n);
        return it == answers_.end() ? nullptr : &it->second;
    }

    // Reads and answers everything waiting; resends its own unanswered requests.
    void pump(std::int64_t nowMs) {
        std::uint8_t buf[2048];
        Endpoint from;
        for (int n; (n = socket_.receive(buf, sizeof buf, from)) >= 0;) {
            Received r{{buf, buf + n}, from};
            if (r.bytes.size() < 11) continue;
            if (r.isAnswer()) {
                if (r.id() == kAppId && pending_.erase(r.netcount())) answers_.emplace(r.netcount(), r);
                continue;
            }
            handle(r);
        }
        for (auto& [n, p] : pending_) {
            if (nowMs < p.dueMs) continue;
            p.dueMs = nowMs + resendMs;
            transmit(p.bytes);
        }
    }

    std::vector<Received> requestsOf(std::uint8_t code) const {
        std::vector<Received> out;
        for (const auto& r : requests)
            if (r.code() == code) out.push_back(r);
        return out;
    }
    // Offsets (lxdown) or packet indices (zxdown) of the data requests so far.
    std::vector<std::uint32_t> asked(std::uint8_t code) const {
        std::vector<std::uint32_t> out;
        for (const auto& r : requestsOf(code)) out.push_back(code == o::lxdown ? rd24(&r.bytes[14]) : rd16(&r.bytes[14]));
        return out;
    }
    // Data requests held back while serveData is off; answers them now.
    void release() {
        std::vector<Received> held = std::move(held_);
        held_.clear();
        for (const auto& r : held) transmit(dataAnswer(r));
    }
    std::size_t held() const { return held_.size(); }

    static constexpr std::int64_t resendMs = 200;

private:
    struct Pending {
        std::vector<std::uint8_t> bytes;
        std::int64_t dueMs;
    };

    void handle(const Received& r) {
        const bool fresh = seen_.insert(r.netcount()).second;
        if (fresh) {
            requests.push_back(r);
            if (r.code() == o::report_zt && r.bytes.size() >= 18)
                reports.push_back({r.at(11), r.at(12), rd16(&r.bytes[13]), rd24(&r.bytes[15])});
        } else {
            ++repeatsHeard;
        }
        if (r.code() == o::zxdown || r.code() == o::lxdown) {
            if (!serveData) {
                if (fresh) held_.push_back(r);
                return;
            }
            transmit(dataAnswer(r));
            return;
        }
        if (r.code() == o::intota) {
            transmit(frame(0xC0 | o::intota, r.id(), r.netcount(), {r.at(11)}));
            return;
        }
        transmit(frame(0xC0, r.id(), r.netcount()));
    }

    std::vector<std::uint8_t> stopAnswer(const Received& r) const { return frame(0xC0 | o::stop, r.id(), r.netcount()); }

    std::vector<std::uint8_t> dataAnswer(const Received& r) const {
        if (r.code() == o::zxdown) {
            const std::size_t count = points.size();
            if (rd24(&r.bytes[11]) != count || count == 0) return stopAnswer(r);
            const std::size_t packets = (count + 199) / 200;
            std::size_t p = rd16(&r.bytes[14]);
            if (p >= packets) p = packets - 1;
            const std::size_t first = p * 200, n = std::min<std::size_t>(200, count - first);
            std::vector<std::uint8_t> pl(3 + 5 * n);
            pl[0] = r.at(14);
            pl[1] = r.at(15);
            pl[2] = std::uint8_t(n);
            for (std::size_t i = 0; i < n; ++i) {
                wr16(&pl[3 + 2 * i], std::uint32_t(points.listx[first + i]));
                wr16(&pl[3 + 2 * n + 2 * i], std::uint32_t(points.listy[first + i]));
                pl[3 + 4 * n + i] = points.lists[first + i];
            }
            auto d = frame(0xC0 | o::zxdown, r.id(), r.netcount(), pl);
            if (tamperPoints) tamperPoints(d);
            return d;
        }
        const std::size_t length = image.size();
        const std::uint32_t offset = rd24(&r.bytes[14]);
        if (rd24(&r.bytes[11]) != length || offset >= length) return stopAnswer(r);
        const std::size_t c = std::min<std::size_t>(1024, length - offset);
        std::vector<std::uint8_t> pl(5 + c);
        wr24(&pl[0], offset);
        wr16(&pl[3], std::uint32_t(c));
        std::copy_n(image.begin() + offset, c, pl.begin() + 5);
        auto d = frame(0xC0 | o::lxdown, r.id(), r.netcount(), pl);
        if (tamper) tamper(offset, d);
        return d;
    }

    void transmit(const std::vector<std::uint8_t>& d) {
        socket_.sendTo(machine_, d.data(), d.size());
        if (dupPct > 0 && dup_.uniform(0, 9999) < int(dupPct * 100)) socket_.sendTo(machine_, d.data(), d.size());
    }

    UdpSocket& socket_;
    Endpoint machine_;
    std::uint32_t netcount_ = 900000;
    std::map<std::uint32_t, Pending> pending_;
    std::map<std::uint32_t, Received> answers_;
    std::set<std::uint32_t> seen_;
    std::vector<Received> held_;
    SeededRandom dup_{77};
};

// A machine and the application side on the in-memory network, on time the
// test moves on.
class JobOnFakeNet : public SimOnFakeNet {
protected:
    std::unique_ptr<AppSide> side;

    // The pace tests count in the job's own time per point.
    static SimOptions plainTimed() {
        SimOptions o;
        o.plainTiming = true;
        return o;
    }
    void begin(SimOptions o = plainTimed()) {
        start(std::move(o));
        side = std::make_unique<AppSide>(*app, machineAt);
    }
    EngravingEngine& engine() { return *sim->engravingEngine(); }

    // Moves time on in 10 ms steps; the application answers at each.
    void run(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 10) step();
    }
    bool runUntil(const std::function<bool()>& done, std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 10) {
            if (done()) return true;
            step();
        }
        return done();
    }
    void step() {
        now += 10;
        sim->poll(now);
        side->pump(now);
    }
    // Sends a request and runs until it is answered; the answer.
    Received ask(std::uint8_t code, const std::vector<std::uint8_t>& payload = {}) {
        const std::uint32_t n = side->send(code, payload, now);
        sim->poll(now);
        side->pump(now);
        EXPECT_TRUE(runUntil([&] { return side->answerTo(n) != nullptr; }, 3000)) << "no answer to code " << int(code);
        const Received* a = side->answerTo(n);
        return a ? *a : Received{};
    }
    Status statusNow() { return readStatus(ask(o::report)); }
    // The machine's error events: (fault, block, mode).
    std::vector<std::array<std::uint8_t, 3>> errorEvents() const {
        std::vector<std::array<std::uint8_t, 3>> out;
        for (const auto& r : side->requestsOf(o::fac))
            if (r.at(11) == 6 && r.at(12) == 'e') out.push_back({r.at(13), r.at(14), r.at(18)});
        return out;
    }
    bool idle() { return sim->state().zt == zt::ztide && !sim->engravingEngine()->jobRunning(); }
};

}  // namespace orvex::sim::testing
