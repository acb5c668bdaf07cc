// orvex-cli preview-path as a user runs it, against the work screen composed
// from the same sample: the same count on the start menu, the same estimate
// on the clock, and a PNG of the path.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/F.h"
#include "job/estimate.h"
#include "job/lenient_number.h"
#include "work_area_fixture.h"
#include "workspace/dither.h"

using namespace orvex;
using orvex::testing::WorkArea;

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the pipe cannot be made or the child is ended by a signal, so a crash
// cannot pass for one of the exit codes the tests expect.
struct Ran {
    int status = -1;
    std::string out;
};

// Runs the command line with its standard output read through a pipe.
Ran run(std::vector<std::string> args) {
    Ran r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    const pid_t pid = ::fork();
    // In the child the pipe's write end takes the place of standard output, and both pipe
    // descriptors are then closed because the copy at 1 is enough. If execv returns, the program
    // could not be started, and 127 reports that without running the exit handlers inherited from
    // the test.
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        // The pointers refer to the strings in args, which live until execv replaces the process;
        // execv needs the null pointer at the end.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // Output is read to its end before waitpid: a child that has filled the pipe blocks until it
    // is read, so waiting first could hang both. The end is seen only once the parent's own copy
    // of the write end is closed.
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, std::size_t(n));
    ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Gives the rest of the first line that begins with head, or an empty string when there is none:
// "points 120" with the head "points " gives "120".
std::string lineStarting(const std::string& out, const std::string& head) {
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.starts_with(head)) return l.substr(head.size());
    return "";
}

struct PreviewPathCli : WorkArea {
    const std::string cli = std::string(ORVEX_BINARY_DIR) + "/cli/orvex-cli";
    fs::path dir;
    void SetUp() override {
        WorkArea::SetUp();
        if (!fs::exists(cli)) GTEST_SKIP() << "build orvex-cli first";
        // The process id keeps parallel runs apart. The skip above returns before dir is set,
        // which is why TearDown tests it for empty before removing anything.
        dir = fs::temp_directory_path() / ("orvex-preview-path-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // The sample on the work screen as the start menu would engrave it.
    void compose(const std::string& file, int fill, DitherMode mode) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        DecodeResult d = codec.decode(bytes);
        ASSERT_TRUE(d.picture);
        ASSERT_TRUE(load(std::move(d.picture)));
        // The dropdown acts on the selected picture, so the mode is set after load; clist then
        // builds the point list from the final settings.
        f->dithercombox.setValue(int(mode));
        f->fscombox.setValue(fill);
        ASSERT_TRUE(f->clist());
    }
};

}  // namespace

TEST_F(PreviewPathCli, GivesTheStartMenusCountAndTheClocksEstimate) {
    const std::string samples = std::string(ORVEX_SOURCE_DIR) + "/resources/samples/pictures/";
    struct Case {
        const char* file;
        int fill;
        DitherMode mode;
    } cases[] = {
        {"star.png", 0, DitherMode::grey},
        {"waves.png", 1, DitherMode::floydsteinberg},
        {"lettering.png", 0, DitherMode::ordered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        start(1);
        compose(samples + c.file, c.fill, c.mode);
        const fs::path png = dir / (std::string(c.file) + ".path.png");
        const Ran r = run({cli, "preview-path", samples + c.file, "--model", "1", "--fill", std::to_string(c.fill),
                           "--dither", std::string(ditherName(c.mode)), "--out", png.string()});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(lineStarting(r.out, "points "), f->pointstext.text()) << r.out;
        // The command has to agree both in the clock's text and in the exact milliseconds in
        // brackets.
        const std::int32_t ms = f->estimatems();
        EXPECT_EQ(lineStarting(r.out, "time ET "), estimateClock(ms).text + " (" + std::to_string(ms) + " ms)");
        EXPECT_NE(lineStarting(r.out, "travel "), "");

        std::ifstream in(png, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const DecodeResult d = codec.decode(bytes);
        ASSERT_TRUE(d.picture) << "a PNG of the path";
        EXPECT_GT(d.picture->width(), 100);
    }
}

TEST_F(PreviewPathCli, RefusesAnUnknownModeAndAMissingOutput) {
    const std::string star = std::string(ORVEX_SOURCE_DIR) + "/resources/samples/pictures/star.png";
    // A shortened mode name is refused with status 2, as is a missing --out, and the refused run
    // must not leave a file behind.
    EXPECT_EQ(run({cli, "preview-path", star, "--dither", "floyd", "--out", (dir / "x.png").string()}).status, 2);
    EXPECT_EQ(run({cli, "preview-path", star}).status, 2);
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}
