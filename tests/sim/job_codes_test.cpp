// Job codes: what a machine without a job store answers, and how the
// dispatcher hands these codes to whichever job engine is installed.
#include "sim/idle_job_engine.h"
#include "sim_fixture.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// The first byte and the payload are checked apart, because an engine may answer with the
// request's own code or only acknowledge it.
struct JobAnswerCase {
    const char* label;
    std::uint8_t code;
    std::vector<std::uint8_t> payload;
    std::uint8_t first;
    std::vector<std::uint8_t> answer;  // from byte 11
};

// An answer with content starts with 0xC0 plus the code, so code 4 gives 0xC4; a plain
// acknowledgement is 0xC0 with nothing after the header. One code can do both: intlxdk with two
// bytes names a mode and gets 0xCB, while its 41-byte form is a download header and gets 0xC0.
const JobAnswerCase kJobAnswers[] = {
    {"play gives the idle state", o::report_zt, {o::mode_zx}, 0xC4, {0}},
    {"start gives state progress and clock", o::start, {}, 0xC6, {0, 0, 0, 0, 0, 0}},
    {"pause gives state progress and clock", o::pause, {}, 0xC7, {0, 0, 0, 0, 0, 0}},
    {"stop gives state progress and clock", o::stop, {}, 0xC8, {0, 0, 0, 0, 0, 0}},
    {"online header fails to start", o::intzxdk, std::vector<std::uint8_t>(17, 0), 0xC9, {0}},
    {"engraving the SD file finds none", o::intlxdk, {o::mode_dksd, 0}, 0xCB, {0, o::mode_dksd}},
    {"previewing the SD file finds none", o::intlxdk, {o::mode_psd, 0}, 0xCB, {0, o::mode_psd}},
    {"download header is only acknowledged", o::intlxdk, std::vector<std::uint8_t>(41, 0), 0xC0, {}},
    {"deleting the SD file finds none", o::dkconfig, {o::dk_sddelete}, 0xCE, {o::dk_sddelete, 0}},
    {"storing SD parameters finds no file", o::dkconfig, std::vector<std::uint8_t>{o::dk_sdparams, 1, 2, 3, 4, 5, 6, 7, 8}, 0xCE, {o::dk_sdparams, 0}},
    {"factory settings are restored", o::setsetting, {o::setsettingusererase}, 0xD0, {o::setsettingusererase}},
    {"firmware offer is only acknowledged", o::intota, {1, 0, 4, 0, 1, 2, 3, 4}, 0xC0, {}},
};

void PrintTo(const JobAnswerCase& c, std::ostream* os) { *os << c.label; }

class IdleMachineAnswers : public SimOnFakeNet, public ::testing::WithParamInterface<JobAnswerCase> {};

TEST_P(IdleMachineAnswers, TruthfullyWithoutRunningAJob) {
    const auto& c = GetParam();
    start();
    // Replaces the engraving engine that the machine otherwise runs with, which would accept some
    // of these jobs.
    sim->setJobEngine(std::make_unique<IdleJobEngine>());
    const std::uint32_t n = request(c.code, c.payload);
    const Received r = exchange();
    EXPECT_EQ(r.first(), c.first);
    EXPECT_EQ(r.netcount(), n);
    // Comparing the whole rest of the packet also catches surplus bytes, not just wrong ones.
    EXPECT_EQ(std::vector<std::uint8_t>(r.bytes.begin() + 11, r.bytes.end()), c.answer);
    EXPECT_EQ(sim->state().zt, zt::ztide);
    EXPECT_EQ(sim->pendingRequests(), 0u);  // it pulls no data
}

INSTANTIATE_TEST_SUITE_P(Codes, IdleMachineAnswers, ::testing::ValuesIn(kJobAnswers), [](const auto& info) {
    std::string s = info.param.label;
    // The labels hold only letters, digits and spaces, so replacing spaces is enough to make valid
    // test names. A label with other punctuation would need more.
    for (auto& ch : s)
        if (ch == ' ') ch = '_';
    return s;
});

class FramePreview : public SimOnFakeNet {};

TEST_F(FramePreview, RunsUntilStoppedAndTakesANewModeWithoutABox) {
    start();
    sim->setJobEngine(std::make_unique<IdleJobEngine>());
    // One mode byte, then six 16-bit values: 44 + 1 * 256 is 300 and 144 + 1 * 256 is 400.
    request(o::preview, {1, 10, 0, 20, 0, 44, 1, 144, 1, 155, 0, 210, 0});  // 300 and 400 low byte first
    const Received started = exchange();
    EXPECT_EQ(started.first(), 0xCD);
    EXPECT_EQ(started.bytes.size(), 12u);
    EXPECT_EQ(started.at(11), zt::ztpreviewing);
    EXPECT_EQ(sim->state().zt, zt::ztpreviewing);
    EXPECT_EQ(sim->state().previewBox, (std::array<std::uint16_t, 6>{10, 20, 300, 400, 155, 210}));
    // The state is checked in the status report as well, since that is what an application sees.
    EXPECT_EQ(status().zt, zt::ztpreviewing);

    // The mode byte alone, with no box after it. Its value 34 is stored as mode 2, without the 32.
    request(o::preview, {1 + 32 + 1});
    EXPECT_EQ(exchange().at(11), zt::ztpreviewing);
    EXPECT_EQ(sim->state().previewMode, 2);
    // The box from the first request must survive a mode change that brings none; 300 is one of
    // its old values.
    EXPECT_EQ(sim->state().previewBox[2], 300);

    request(o::stop);
    EXPECT_EQ(exchange().at(11), zt::ztide);
    EXPECT_EQ(status().zt, zt::ztide);
}

// An engine that records what it is handed and asks the application for data.
class RecordingEngine final : public JobEngine {
public:
    std::vector<std::uint8_t> codes;
    std::vector<std::uint32_t> answered;
    std::vector<std::uint32_t> givenUp;
    // Sequence number of the last request this engine sent, compared later with the numbers that
    // come back in onAnswer and onGivenUp.
    std::uint32_t sent = 0;
    int resets = 0;

    // Every request is answered with the byte 0xEE, so a test can tell the engine's answers from
    // the machine's own. Only intlxdk also sends a request to the application.
    Answer onRequest(const Request& r, MachineContext& ctx) override {
        codes.push_back(r.code());
        if (r.code() == o::intlxdk) sent = ctx.sendToApp(o::lxdown, {0x00, 0x10, 0x00, 0, 0, 0}, r.nowMs);
        return Answer::of(r.code(), {0xEE});
    }
    void onAnswer(std::uint32_t n, const std::uint8_t*, std::size_t, std::int64_t, MachineContext&) override {
        answered.push_back(n);
    }
    void onGivenUp(std::uint32_t n, std::uint8_t, std::int64_t, MachineContext&) override { givenUp.push_back(n); }
    void reset(MachineContext&) override { ++resets; }
};

class JobEngineHook : public SimOnFakeNet {
protected:
    // Not owned: the simulator holds the engine, so this pointer is good only while that engine
    // stays installed.
    RecordingEngine* engine = nullptr;
    void SetUp() override {
        start();
        auto e = std::make_unique<RecordingEngine>();
        // Taken before the move, after which the local unique_ptr is empty.
        engine = e.get();
        sim->setJobEngine(std::move(e));
    }
};

TEST_F(JobEngineHook, ReceivesExactlyTheJobCodes) {
    std::vector<std::uint8_t> expected;
    // All 32 codes are tried, so a code wrongly passed to the engine shows up as well as a missing
    // one.
    for (std::uint8_t code = 0; code < 32; ++code) {
        if (code == o::intlxdk) continue;  // it would start a pull; covered below
        request(code, {0});
        const Received r = exchange();
        if (isJobCode(code)) {
            expected.push_back(code);
            EXPECT_EQ(r.first(), 0xC0 | code);
            EXPECT_EQ(r.at(11), 0xEE);
        }
    }
    EXPECT_EQ(engine->codes, expected);
    // The expected list was built with isJobCode, the dispatcher's own rule, so the numbers are
    // also written out here. Code 11 is absent because the loop skips intlxdk.
    EXPECT_EQ(expected, (std::vector<std::uint8_t>{4, 6, 7, 8, 9, 10, 12, 13, 14, 18}));
}

TEST_F(JobEngineHook, ItsOwnRequestsGoToTheApplicationAndTheirAnswersComeBack) {
    request(o::intlxdk, {o::mode_ram_dk});
    poll();
    const auto r = received();
    ASSERT_EQ(r.size(), 2u);
    // The answer leaves first, although the engine calls sendToApp before it returns the answer.
    EXPECT_EQ(r[0].first(), 0xCB);
    EXPECT_EQ(r[1].first(), 0x80 | o::lxdown);
    // The number sendToApp returned is the one in the packet, which is how an engine matches
    // answers to its requests.
    EXPECT_EQ(r[1].netcount(), engine->sent);
    EXPECT_EQ(r[1].id(), sim->id());
    answer(r[1], o::lxdown);
    poll();
    EXPECT_EQ(engine->answered, std::vector<std::uint32_t>{engine->sent});
    EXPECT_TRUE(engine->givenUp.empty());
}

TEST_F(JobEngineHook, ItHearsWhenItsRequestIsGivenUpAndWhenTheMachineBoots) {
    request(o::intlxdk, {o::mode_ram_dk});
    poll();
    // The packets are fetched but left unanswered, so the request runs through its resends.
    received();
    advance(10000);
    // Reported once, however many resends came before.
    EXPECT_EQ(engine->givenUp, std::vector<std::uint32_t>{engine->sent});
    sim->shutDown(now);
    sim->powerOn();
    // One reset in total across installing the engine, shutting down and booting.
    EXPECT_EQ(engine->resets, 1);
}

TEST_F(JobEngineHook, RemovingTheEngineBringsBackTheEngravingEngine) {
    // The accessor gives null while some other engine is installed, so callers must check it.
    EXPECT_EQ(sim->engravingEngine(), nullptr);
    // A null engine does not leave the machine without one: the built-in engraving engine takes
    // over again.
    sim->setJobEngine(nullptr);
    EXPECT_NE(sim->engravingEngine(), nullptr);
}

}  // namespace
