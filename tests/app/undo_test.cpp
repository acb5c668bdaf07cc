// Undo and redo of the work area through the commands the buttons run:
// every change is one step back, pictures are shared between the steps,
// and the history stays within its bounds.
#include <functional>

#include "work_area_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// What a test compares of one item. The picture is compared by address, not by pixels, so undo has
// to bring back the very same picture object. The pointer does not keep the picture alive and must
// not be followed.
struct ItemLook {
    int posx, posy, width, height, rotate, ld;
    bool flipx, invert;
    const Picture* shown;
    bool operator==(const ItemLook&) const = default;
};

class Undo : public WorkArea {
protected:
    // Keeps the order of listtp, so comparing two results checks the order of the items too.
    std::vector<ItemLook> looks() const {
        std::vector<ItemLook> v;
        for (const auto& t : f->listtp)
            v.push_back({t->posx, t->posy, t->width(), t->height(), t->rotate, t->ld, t->flipx, t->invert,
                         t->xstexture.get()});
        return v;
    }
    // Goes through the button, so the tests cover its wiring as well as the history behind it.
    void undo() { press("undobtn"); }
    void redo() { press("redobtn"); }
};

TEST_F(Undo, DeletingEverythingThenUndoBringsEveryItemBack) {
    loadBlock(10, 6);
    loadBlock(4, 8, 100);
    addGcode(40, 40, 12, 12);
    ticks(1);
    const auto before = looks();
    const auto order = f->tpparent.entries().size();
    press("deletbtn0");
    ASSERT_TRUE(f->listtp.empty());
    undo();
    EXPECT_EQ(looks(), before) << "the same items with the same pictures, in the same order";
    EXPECT_EQ(f->tpparent.entries().size(), order);
    EXPECT_EQ(f->tpcount.text(), "3");
    // Restoring the list is not enough: each item's image widget must exist again under its own
    // prefix.
    for (const auto& t : f->listtp) EXPECT_NE(widget(t->widgetPrefix + "img"), nullptr) << "shown again";
    redo();
    EXPECT_TRUE(f->listtp.empty());
}

TEST_F(Undo, EachCommandIsOneStepBackAndForth) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The order matters, since each command works on what the earlier ones left; the first adds
    // the item the rest need. Every entry has to alter something that ItemLook compares.
    const Case cases[] = {
        {"add", [&] { loadBlock(20, 10); }},
        {"rotate", [&] { press("rotatebtn"); }},
        {"flip", [&] { press("flipxbtn"); }},
        {"invert", [&] { press("inverbtn"); }},
        {"resize", [&] { press("zxzoomxaddbtn"); }},
        {"typed size", [&] { f->widthnum.setValue("5"); f->widthnum.onEnd(); }},
        {"brightness", [&] { f->ldslider.setValue(30); ticks(5); }},
        {"frame", [&] { f->addkallnum.setValue("2"); f->addkallnum.onEnd(); press("caijiankuangbtn1"); }},
        {"move", [&] {
             tp& n = *f->nowtp;
             f->dragbegin(n, 0, 0);
             f->dragmove(15, 25);
             f->dragend();
         }},
        {"copy", [&] { press("copybtn"); }},
        {"dither mode", [&] { f->dithercombox.setValue(int(DitherMode::ordered)); }},
        {"erase", [&] {
             // A whole erasing session, from opening the eraser through one stroke to accepting
             // it, counts as a single step.
             press("erasebtn");
             f->eraser->down(0, 0);
             f->eraser->move(3, 3);
             f->eraser->up();
             press("eraseokbtn");
         }},
    };
    // states[0] is the empty work area and states[i] the look after cases[i - 1], hence the
    // shifted index in the messages below.
    std::vector<std::vector<ItemLook>> states{looks()};
    for (const Case& c : cases) {
        // Most commands act on the selected item, so one is chosen again if the previous command
        // left none.
        if (!f->nowtp && !f->listtp.empty()) f->selectitem(*f->listtp.back());
        c.run();
        // Gives a change such as the slider's the frames it needs to be recorded as a step before
        // the next command starts.
        ticks(5);
        // A command without effect would make two neighbouring states equal, and its undo would
        // then prove nothing.
        ASSERT_NE(looks(), states.back()) << c.what << " changed nothing";
        states.push_back(looks());
    }
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        undo();
        EXPECT_EQ(looks(), states[i - 1]) << "undoing " << cases[i - 1].what;
    }
    EXPECT_TRUE(f->listtp.empty());
    // Exactly one undo was pressed for each command, so a button still enabled here would mean
    // that some command left more than one step.
    EXPECT_FALSE(get<Button>("undobtn").enabled());
    for (std::size_t i = 1; i < states.size(); ++i) {
        redo();
        EXPECT_EQ(looks(), states[i]) << "redoing " << cases[i - 1].what;
    }
    EXPECT_FALSE(get<Button>("redobtn").enabled());
}

TEST_F(Undo, ACommandThatChangesNothingLeavesNoStep) {
    press("rotatebtn");  // nothing selected
    press("deletbtn0");  // nothing there
    EXPECT_FALSE(app->undo.history.canUndo());
    EXPECT_FALSE(get<Button>("undobtn").enabled());
}

TEST_F(Undo, ASliderDraggedThroughManyValuesIsOneStep) {
    tp* t = loadBlock(8, 8, 80);
    f->selectitem(*t);
    const std::size_t steps = app->undo.history.undoSteps();
    // No frame runs between the values, so the twenty changes are still one gesture when the ticks
    // begin.
    for (int v = 1; v <= 20; ++v) f->ldslider.setValue(v);
    ticks(5);
    EXPECT_EQ(app->undo.history.undoSteps(), steps + 1);
    undo();
    // Back to 0, the value before the drag, and not to 19, the value before the last change.
    EXPECT_EQ(f->listtp.front()->ld, 0);
}

TEST_F(Undo, FiftyStepsAreKeptAndPicturesAreSharedNotCopied) {
    tp* t = loadBlock(200, 200, 60);
    f->selectitem(*t);
    const std::size_t picture = t->xstexture->byteSize();
    // Shrinking and growing alternate so that the size stays near where it began while each press
    // still makes a new picture.
    for (int i = 0; i < 30; ++i) press(i % 2 ? "zxzoomxaddbtn" : "zxzoomxsubbtn");
    // Moving makes no new picture: after the first move (which keeps the
    // last resized picture), thirty more hold about nothing.
    auto move = [&] {
        tp& n = *f->nowtp;
        f->dragbegin(n, 0, 0);
        f->dragmove(1, 1);
        f->dragend();
    };
    move();
    const std::size_t afterFirstMove = app->undo.history.bytes();
    for (int i = 0; i < 30; ++i) move();
    // Thirty copies would add thirty pictures; a quarter of one leaves room for the steps' own
    // small data.
    EXPECT_LT(app->undo.history.bytes() - afterFirstMove, picture / 4) << "moves share the picture";
    EXPECT_GE(app->undo.history.undoSteps(), 50u);
    int undone = 0;
    // The limit of 200 ends the loop even if the button never turns off.
    while (get<Button>("undobtn").enabled() && undone < 200) {
        undo();
        ++undone;
    }
    EXPECT_GE(undone, 50);
}

TEST_F(Undo, TheMemoryBudgetDropsTheOldestSteps) {
    // The first argument bounds the number of steps, the second the bytes. The newest step stays
    // although its picture alone is far over one byte, so the last change can still be undone.
    UndoHistory h(100, 1);  // one byte: only the newest step may stay
    tp a(false);
    a.xstexture = makePicture(100, 100, PixelLayout::RGBA32);
    for (int i = 0; i < 5; ++i) {
        a.posx = i;
        a.xstexture = makePicture(100, 100, PixelLayout::RGBA32);
        h.push(h.capture({&a}, nullptr));
    }
    EXPECT_EQ(h.undoSteps(), 1u);
    // Here the count is the bound: five pushes leave the newest three.
    UndoHistory counted(3);
    for (int i = 0; i < 5; ++i) {
        a.posx = 10 + i;
        counted.push(counted.capture({&a}, nullptr));
    }
    EXPECT_EQ(counted.undoSteps(), 3u);
}

TEST_F(Undo, TheBudgetCountsAPictureOnceHoweverManyStepsHoldIt) {
    // Steps 1 and 3 hold the same picture, step 2 another: two pictures of
    // memory, whichever steps are neighbours.
    const PicturePtr p = makePicture(1000, 1000, PixelLayout::RGBA32);
    const PicturePtr q = makePicture(1000, 1000, PixelLayout::RGBA32);
    const std::size_t one = p->byteSize();
    tp a(false), b(false), c(false);
    a.yuantexture = a.xstexture = p;  // a source shown as it is
    b.yuantexture = b.xstexture = q;
    c.yuantexture = c.xstexture = p;
    c.posx = 5;
    // The budget is two and a half pictures. Counted per step, the three steps would need three
    // and lose the oldest; counted once each, p and q need two and all steps stay.
    UndoHistory h(100, one * 5 / 2);
    for (const tp* t : {&a, &b, &c}) h.push(h.capture({t}, nullptr));
    EXPECT_GE(h.bytes(), 2 * one);
    // The hundredth of a picture is allowance for what the steps hold besides pictures.
    EXPECT_LT(h.bytes(), 2 * one + one / 100) << "each picture once";
    EXPECT_EQ(h.undoSteps(), 3u) << "two pictures fit a budget of two and a half";
}

}  // namespace

namespace {

TEST_F(Undo, UndoWhileCroppingCancelsTheCropAndKeepsTheWayForward) {
    tp* t = loadBlock(20, 20);
    f->selectitem(*t);
    // Gives the undo below a step to take back that is separate from the crop.
    press("rotatebtn");
    press("cropbtn");
    ASSERT_TRUE(f->cropping());
    undo();
    EXPECT_FALSE(f->cropping()) << "the cropper no longer points at an item that went away";
    EXPECT_EQ(f->listtp.front()->rotate, 0);
    // A new step would discard what can be redone, so cancelling the crop must not record one.
    EXPECT_TRUE(get<Button>("redobtn").enabled()) << "cancelling the crop on the way took no step";
    redo();
    EXPECT_EQ(f->listtp.front()->rotate, 90);
}

}  // namespace
