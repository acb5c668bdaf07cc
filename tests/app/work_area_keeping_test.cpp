// The work area is never lost: kept in the data folder once a second and
// when the context ends, back at the next start (and after a language
// switch); a damaged kept file is set aside with a notice; project files
// are saved and opened from the menu, and a refused one changes nothing.
#include <nlohmann/json.hpp>

#include "app/work_area_state.h"
#include "platform/fakes/memory_file_store.h"
#include "project/zip_container.h"
#include "support/test_pictures.h"
#include "work_area_fixture.h"

using namespace orvex;
using namespace orvex::testing;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The path at which the tests look for the kept work area; the tests also plant bytes here to play
// a kept file that has gone bad.
const std::string kKept = "/data/work-area.orvex";

// Two absent pictures count as equal, one absent picture as a difference. Size and layout are
// compared before the bytes because std::equal takes only the length of a and would read that many
// bytes from b.
bool samePixels(const PicturePtr& a, const PicturePtr& b) {
    if (!a || !b) return !a && !b;
    return a->width() == b->width() && a->height() == b->height() && a->layout() == b->layout() &&
           std::equal(a->data(), a->data() + a->byteSize(), b->data());
}

// What a user would check: kind, place, settings, pictures and runs.
void expectSameItems(const std::vector<const tp*>& got, const std::vector<tp>& want) {
    // Stops this helper before got is indexed past its end. An ASSERT returns only from the
    // function it stands in, so the calling test goes on after a mismatch.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const tp& a = *got[i];
        const tp& b = want[i];
        EXPECT_EQ(a.isgc, b.isgc);
        EXPECT_EQ(std::tie(a.posx, a.posy), std::tie(b.posx, b.posy));
        EXPECT_EQ(std::tie(a.rotate, a.flipx, a.flipy, a.invert), std::tie(b.rotate, b.flipx, b.flipy, b.invert));
        EXPECT_EQ(std::tie(a.zoomx, a.zoomy), std::tie(b.zoomx, b.zoomy));
        EXPECT_EQ(a.dither, b.dither);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.lx, b.lx);
        EXPECT_EQ(a.gd.size(), b.gd.size());
        EXPECT_TRUE(samePixels(a.xstexture, b.xstexture));
        EXPECT_TRUE(samePixels(a.yuantexture, b.yuantexture));
    }
}

// Runs the work screen on a file store in memory, so that an application can be ended and a new
// one started on the same files.
class Keeping : public WorkArea {
protected:
    // A member of the derived class is destroyed before those of the base, so the store would be
    // gone before the harness ended the app. TearDown therefore ends the app while the store still
    // exists.
    MemoryFileStore store;
    // The store has to be set before the base SetUp, since start copies the files pointer into the
    // services the app is built with.
    void SetUp() override {
        files = &store;
        WorkArea::SetUp();
    }
    // The context writes into the store as it ends, so it goes first.
    void TearDown() override { h.app.reset(); }
    // The application closed and started again on the same data folder.
    void restart() {
        // Ends the old app first, so that its last write is in the store before the new one reads
        // it. Unlike start, this sets no language and loads no model parameters, so what the new
        // app shows comes from what was stored.
        h.app.reset();
        Services s = h.fake.services();
        s.codec = &codec;
        s.media = &media;
        s.resources = &resources;
        s.files = &store;
        h.app = std::make_unique<App>(s);
        h.app->start();
        // Both shortcuts pointed into the app just destroyed. Item pointers taken before a restart
        // are dangling as well.
        app = h.app.get();
        f = &app->f;
    }
    // Two items composed as a user would: a turned, mirrored picture moved
    // by the arrows, and a G-code drawing.
    void compose() {
        // The order matters: the picture is turned, mirrored and moved while it is the only item,
        // and the drawing is added afterwards, so the two items differ in kind and in settings.
        ASSERT_TRUE(loadBlock(30, 20, 40));
        f->rotatebtn();
        f->flipxbtn();
        press("nudgebtn.R");
        press("nudgebtn.d");
        ASSERT_TRUE(f->loadgcode("G0 X0 Y0\nG1 X10 Y5\nG1 X3 Y8\n", true));
        f->dktimenum.setValue("4.5");
        f->fscombox.setValue(2);
    }
    // Copies the items themselves rather than their pointers, so the expected values outlive a
    // restart or a delete.
    std::vector<tp> copies() const {
        std::vector<tp> v;
        for (const tp* t : itemsInDrawingOrder(*app)) v.push_back(*t);
        return v;
    }
    // Advances the app's clock, which counts in milliseconds: seconds(2) hands out 2000.
    void seconds(int n) { app->advance(n * 1000); }
};

TEST_F(Keeping, TwoComposedItemsAreBackAtTheNextStartInTheirPlaceAndSettings) {
    compose();
    const std::vector<tp> before = copies();
    // The selection is remembered as an index, because the restart replaces the items and a
    // pointer could not be compared with the new ones.
    std::size_t selected = 0;
    while (selected < f->listtp.size() && f->listtp[selected].get() != f->nowtp) ++selected;
    ASSERT_LT(selected, f->listtp.size());
    // The file is looked for before the restart, because ending the context writes too and would
    // hide a missing write by the clock.
    seconds(1);
    ASSERT_TRUE(store.files.count(kKept)) << "kept within a second";
    restart();
    expectSameItems(itemsInDrawingOrder(*app), before);
    EXPECT_EQ(f->dktimenum.text(), "4.5");
    EXPECT_EQ(f->fscombox.value(), 2);
    ASSERT_NE(f->nowtp, nullptr) << "the selection is back too";
    EXPECT_EQ(f->nowtp, f->listtp[selected].get());
    EXPECT_EQ(f->tpcount.text(), "2");
    EXPECT_FALSE(app->undo.undobtn.enabled()) << "the kept work area is where the day starts, not a step";
}

TEST_F(Keeping, WhatChangedInTheLastSecondIsKeptWhenTheContextEnds) {
    compose();
    seconds(1);
    // The file written a second in does not hold this move, so only the write at the end of the
    // context can carry it. The copies are taken after the move, and a stale file would show as a
    // different position.
    press("nudgebtn.R");
    const std::vector<tp> before = copies();
    restart();  // no tick in between
    expectSameItems(itemsInDrawingOrder(*app), before);
}

TEST_F(Keeping, ChangesGoingOnAreWrittenAtMostOnceASecond) {
    ASSERT_TRUE(loadBlock(10, 10));
    // Thirty moves 100 ms apart cover 3000 ms, hence three writes for thirty changes. The last
    // move comes before the last advance, so the third write already holds it and the idle seconds
    // have nothing to add.
    for (int i = 0; i < 30; ++i) {
        press("nudgebtn.r");
        app->advance(100);
    }
    EXPECT_EQ(store.writes, 3);
    seconds(5);
    EXPECT_EQ(store.writes, 3) << "nothing changed, nothing written";
}

TEST_F(Keeping, TheWorkAreaSurvivesASwitchOfLanguage) {
    compose();
    const std::vector<tp> before = copies();
    // The fixture starts in language 2, so this is a real switch. The fake lifecycle only counts
    // the request, and the test then plays the driver by restarting.
    app->u.laguagebtn(1);
    ASSERT_EQ(h.fake.lifecycle.restarts, 1);
    restart();  // the driver's new context
    EXPECT_EQ(app->u.language, 1);
    expectSameItems(itemsInDrawingOrder(*app), before);
}

TEST_F(Keeping, ATruncatedKeptWorkAreaIsSetAsideWithANoticeAndTheDayStartsEmpty) {
    compose();
    seconds(1);
    const Bytes whole = store.files.at(kKept);
    // Half a file, a few bytes and no bytes at all: a kept file that exists but is empty must be
    // treated as damaged, not as absent.
    for (std::size_t n : {whole.size() / 2, std::size_t(10), std::size_t(0)}) {
        SCOPED_TRACE(n);
        // Clears what the previous pass left, so that the file set aside is again the first and
        // gets the ending 1.
        store.files.clear();
        // The second that passed before this has already kept all changes, so the context ending
        // in restart has nothing pending to write over the planted bytes.
        store.files[kKept] = cut(whole, n);
        restart();
        EXPECT_TRUE(f->listtp.empty());
        EXPECT_NE(status().find("set aside"), std::string::npos) << status();
        ASSERT_TRUE(store.files.count(kKept + ".damaged-1")) << "moved, not deleted";
        EXPECT_EQ(store.files.at(kKept + ".damaged-1"), cut(whole, n));
        // The day goes on and is kept again.
        ASSERT_TRUE(loadBlock(5, 5));
        seconds(1);
        ASSERT_TRUE(store.files.count(kKept));
        // Reading the new file back shows that it is a whole project, not merely that a file
        // exists.
        EXPECT_TRUE(readProject(store.files.at(kKept), codec).project);
    }
}

TEST_F(Keeping, AKeptFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // The bytes begin with the signature of a ZIP entry and then break off, so the file looks like
    // an archive but cannot be read as one.
    store.files[kKept] = Bytes{'P', 'K', 3, 4, 0, 0};
    store.setAsideFails = true;
    restart();
    EXPECT_TRUE(f->listtp.empty());
    EXPECT_NE(status().find("cannot be read"), std::string::npos) << status();
    ASSERT_TRUE(loadBlock(5, 5));
    // The new block is a change worth keeping, and both occasions to write pass: the clock here
    // and the end of the context in the restart below. Neither may touch the file, so the count
    // stays 0.
    seconds(2);
    restart();
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.files.at(kKept), (Bytes{'P', 'K', 3, 4, 0, 0}));
}

TEST_F(Keeping, AFailedWriteSaysSoOnceAndTheWorkAreaStays) {
    store.writesFail = true;
    ASSERT_TRUE(loadBlock(5, 5));
    seconds(1);
    EXPECT_NE(status().find("could not be kept"), std::string::npos) << status();
    // Empties the status, so that a second notice would be seen; the move after it gives the app a
    // new change to try to write.
    clearStatus();
    press("nudgebtn.r");
    seconds(1);
    EXPECT_EQ(status(), "") << "said once, not every second";
    EXPECT_EQ(f->listtp.size(), 1u);
    store.writesFail = false;
    // No change is made after the folder recovers, so this passes only if the failed change is
    // still pending and is tried again.
    seconds(1);
    EXPECT_TRUE(store.files.count(kKept)) << "kept once the folder takes it again";
}

// Adds the file dialogs, which the test answers itself: a request waits in media.picks until
// media.answer settles it.
class Projects : public Keeping {
protected:
    // The save dialog answered with the path.
    void saveAs(const std::string& path) {
        press("saveprojectasbtn");
        ASSERT_EQ(media.picks.size(), 1u);
        EXPECT_TRUE(media.picks.front().save);
        EXPECT_EQ(media.picks.front().mime, kProjectMime);
        media.answer(path);
    }
    void open(const std::string& path) {
        press("openprojectbtn");
        ASSERT_EQ(media.picks.size(), 1u);
        EXPECT_FALSE(media.picks.front().save);
        media.answer(path);
    }
};

TEST_F(Projects, ASavedProjectOpensAsTheWorkAreaItWasAndOneUndoTakesItBack) {
    compose();
    const std::vector<tp> before = copies();
    saveAs("/home/u/card");
    ASSERT_TRUE(store.files.count("/home/u/card.orvex")) << "the file type's ending is added";
    EXPECT_EQ(status(), "Project saved: card.orvex");

    f->deletbtn(0);
    ASSERT_TRUE(f->listtp.empty());
    // A different value is put in, so that the 4.5 expected below can only come from the opened
    // file.
    f->dktimenum.setValue("9");
    // The save went to the file store, while a picked file is read from the fake media, so the
    // bytes are carried over by hand.
    media.files["/home/u/card.orvex"] = store.files.at("/home/u/card.orvex");
    open("/home/u/card.orvex");
    expectSameItems(itemsInDrawingOrder(*app), before);
    EXPECT_EQ(f->dktimenum.text(), "4.5");
    EXPECT_EQ(status(), "Project opened: card.orvex");

    // Undo leads back to the emptied work area from just before the opening, not to the
    // composition that was saved, and redo brings both items back together.
    press("undobtn");
    EXPECT_TRUE(f->listtp.empty()) << "opening was one step";
    press("redobtn");
    EXPECT_EQ(f->listtp.size(), 2u);
}

TEST_F(Projects, SaveWritesTheFileLastSavedWithoutAskingAgain) {
    ASSERT_TRUE(loadBlock(5, 5));
    press("saveprojectbtn");  // nothing saved yet: asks where
    ASSERT_EQ(media.picks.size(), 1u);
    media.answer("/p/a.orvex");
    const int writes = store.writes;
    press("nudgebtn.r");
    press("saveprojectbtn");
    EXPECT_TRUE(media.picks.empty());
    EXPECT_GT(store.writes, writes);
    const ProjectRead r = readProject(store.files.at("/p/a.orvex"), codec);
    ASSERT_TRUE(r.project);
    // The item was moved between the two saves, so equal positions show that the second save
    // replaced the file's contents.
    EXPECT_EQ(r.project->items.at(0).posx, f->listtp[0]->posx);
}

TEST_F(Projects, SavingAnEmptyWorkAreaSaysThereIsNothingToSave) {
    press("saveprojectasbtn");
    EXPECT_TRUE(media.picks.empty());
    EXPECT_NE(status().find("nothing to save"), std::string::npos) << status();
}

// Builds an archive holding only the edited manifest, without the pictures. The archive passed in
// must contain project.json, since the result of the read is used unchecked.
Bytes withManifest(const Bytes& archive, const std::function<void(nlohmann::json&)>& edit) {
    ZipReader in(archive);
    auto text = in.read("project.json");
    nlohmann::json m = nlohmann::json::parse(text->begin(), text->end());
    edit(m);
    const std::string t = m.dump();
    // writeZip takes the address of the bytes, so they need a variable that lives until the call
    // is done.
    const Bytes manifest(t.begin(), t.end());
    return writeZip({{"project.json", &manifest, true}});
}

TEST_F(Projects, ARefusedProjectLeavesTheWorkAreaAsItWasAndSaysWhy) {
    compose();
    saveAs("/p/good.orvex");
    const Bytes good = store.files.at("/p/good.orvex");
    struct Case {
        const char* what;
        Bytes bytes;
        ProjectError error;
    };
    Bytes escaping;
    {
        const Bytes junk{1};
        ZipReader in(good);
        auto manifest = in.read("project.json");
        // A valid manifest beside an entry whose name climbs out of its folder: the name alone
        // must be enough to refuse the project.
        escaping = writeZip({{"project.json", &*manifest, true}, {"../../.bashrc", &junk, true}});
    }
    const std::vector<Case> cases = {
        {"cut short", cut(good, good.size() / 2), ProjectError::Damaged},
        {"newer", withManifest(good, [](nlohmann::json& m) { m["version"] = 99; }), ProjectError::Newer},
        {"names outside", escaping, ProjectError::BadName},
    };
    // Pointers serve here, where other tests take copies: no restart follows, and equal pointers
    // show that the items were never replaced, even by identical ones.
    const std::vector<const tp*> items = itemsInDrawingOrder(*app);
    const std::string time = f->dktimenum.text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        media.files["/p/bad.orvex"] = c.bytes;
        // The notice is compared as a whole, and without this the text of an earlier step could be
        // taken for the answer to this case.
        clearStatus();
        open("/p/bad.orvex");
        EXPECT_EQ(itemsInDrawingOrder(*app), items) << "the very same items";
        EXPECT_EQ(f->dktimenum.text(), time);
        EXPECT_EQ(status(), projectErrorText(c.error).en);
    }
    // A refusal must not work by opening the project and undoing it, which would leave a step to
    // redo.
    EXPECT_FALSE(app->undo.history.canRedo());
}

TEST_F(Projects, OpenPictureOpensAProjectFileToo) {
    compose();
    const std::vector<tp> before = copies();
    saveAs("/p/w.orvex");
    f->deletbtn(0);
    media.files["/p/w.orvex"] = store.files.at("/p/w.orvex");
    f->openpicisfoldercheckbox.setValue(true);
    press("openpicbtn");
    ASSERT_EQ(media.picks.size(), 1u);
    // The answer to the picture dialog names a project, and the items must come back just as
    // through the project button.
    media.answer("/p/w.orvex");
    expectSameItems(itemsInDrawingOrder(*app), before);
}

}  // namespace
