#pragma once
// The work area and job builder. A facade: each topic lives in a file of
// its own under job/, workspace/ and gcode/.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "job/ble_long_header.h"
#include "job/clist.h"
#include "job/estimate.h"
#include "job/job_image.h"
#include "job/path_view.h"
#include "job/point_list.h"
#include "app/text.h"
#include "platform/widgets.h"
#include "vector/polyline.h"
#include "vector/trace.h"
#include "workspace/sck.h"
#include "workspace/sctext2.h"
#include "workspace/xiangpi_tool.h"
#include "workspace/tp.h"

namespace orvex {

class App;
struct GcodeLoadResult;
struct GcodeMachine;

class F {
    // First, so that the widget members below can be found by name.
    WidgetRegistry& w_;

public:
    explicit F(App& app);

    // Counters of the reliable send shown on the work screen.
    int resendcount = 0;
    int failcount = 0;
    Label& resendtext;
    Label& failtext;
    void showLinkCounters();

    // The work screen's pop-up menus, closed by the back key in this order.
    Panel& openpiccd;
    Panel& eopenpiccd;
    Panel& startcd;
    Panel& estartcd;
    Panel& editcd;
    Panel& mycd;
    Panel& addkuangcd;
    Panel& sckoj;     // sample library
    Panel& presetoj;  // material presets

    // --- Engraving parameters, machine range and machine values
    Input& dktimenum = w_.get<Input>("dktimenum");        // picture time, ms per point
    Input& dklaserAnum = w_.get<Input>("dklaserAnum");    // picture power, percent
    Input& cuttimenum = w_.get<Input>("cuttimenum");      // G-code time, ms per point
    Input& cutlaserAnum = w_.get<Input>("cutlaserAnum");  // G-code power, percent
    Input& dkcinum = w_.get<Input>("dkcinum");            // picture repeats, used as 1..10
    Input& cutcinum = w_.get<Input>("cutcinum");          // G-code repeats, used as 1..10
    Dropdown& fscombox = w_.get<Dropdown>("fscombox");    // 0 time-saving, 1 back and forth, 2 one way
    Dropdown& previewcombox = w_.get<Dropdown>("previewcombox");
    Dropdown& epreviewcombox = w_.get<Dropdown>("epreviewcombox");
    Slider& edktimeslider = w_.get<Slider>("edktimeslider");
    Label& edktimetext = w_.get<Label>("edktimetext");
    Slider& edklaserslider = w_.get<Slider>("edklaserslider");
    Label& edklasertext = w_.get<Label>("edklasertext");
    Toggle& easystartcheckbox = w_.get<Toggle>("easystartcheckbox");
    Toggle& jdzbcheckbox = w_.get<Toggle>("jdzbcheckbox");  // absolute coordinates
    Rect& restartbtnoj = w_.get<Rect>("restartbtnoj");
    Rect& batnobtnoj = w_.get<Rect>("batnobtnoj");
    Rect& fanbtnoj = w_.get<Rect>("fanbtnoj");

    std::uint8_t nowmodel = 0;   // whose parameters are loaded
    std::uint8_t lastmodel = 0;  // last model connected (stored)
    float edktimeinterva = 1;    // step of the time buttons
    int lastdkcinum = 1;         // last repeat counts other than 1
    int lastcutcinum = 1;
    float pointmm = 0.1f;
    float maxhcxmm = 100;        // engraving range, millimetres
    float maxhcymm = 100;
    int centerpointx = 500;      // machine centre, points
    int centerpointy = 500;
    int minx = 0xFFFF, miny = 0xFFFF, maxx = 0, maxy = 0;  // items' box, inclusive
    int middlex = 0, middley = 0;
    float maxmmx = 0, maxmmy = 0;
    bool listisok = false;       // the point list matches the work area

    // Sent with every job header and live parameter update.
    std::int32_t pointtime = 0;  // 1/64 ms per point
    std::int32_t cuttime = 0;
    std::int32_t dkA = 0;        // percent
    std::int32_t cutA = 0;
    std::int32_t dkpwm = 0;
    std::int32_t cutpwm = 0;
    std::int32_t previewvalue = 0;

    void readconfig(std::uint8_t model);
    bool updkconfig(bool iseidt);
    bool cminmax();
    void uppreviewvalue();
    void edktimechange();
    void edklaserchange();
    void edktimebtn(bool add);
    void dktimebtn(bool add);
    void cuttimebtn(bool add);
    void edklaserbtn(bool add);
    void dklaserbtn(bool add);
    void cutlaserbtn(bool add);
    void dkcibtn();
    void cutcibtn();
    void dkconfigvaluechange();
    void listisokchange();
    void checkboxchange();
    void jdzbchange();
    void easystartchange();

    // --- Work-area preferences, tick and time estimate
    static constexpr int needsavesettingtime = 31;
    int needsavesetting = 0;  // ticks until the preferences are saved; 0 none pending
    int needcqtime = 0;       // ticks until the selected picture is re-processed
    int yugujiane = 0;        // ticks since the estimate was last updated
    int pointswait = 0;       // ticks the point count has waited for changes to settle
    int yugutime = 0;         // estimate, ms
    int lastyugutime = 0;     // estimate last shown
    int shi = 0, fen = 0, miao = 0, haomiao = 0;

    // Work of the item editor that the parameters and the tick call upon.
    struct WorkspaceHooks {
        std::function<void()> setxsline;          // guides of absolute coordinates
        std::function<void(int lx)> centertp;     // move all items: 1 to the origin, 5 centre them
        std::function<void()> reprocessSelected;  // tone sliders into the selected picture
        // The G-code reader: a text onto the work area (the sample library's G-code page).
        std::function<void(const std::string& text, bool needup)> loadgcode;
        // Job control, after findpo computed the job's box anew: a running frame
        // preview whose box moved is sent again.
        std::function<void()> refreshpreview;
        std::function<void()> opentexttool;  // the text tool's button
    } hooks;

    // The work screen was created: restore the preferences.
    void start();
    void saveconfig();
    // Every 0.1 s.
    void tick();
    void updateEstimate();
    void updatePointCount();
    bool jobUnderWay() const;
    // The estimate of the work area as it stands, and the parameters it uses.
    EstimateParams estimateparams() const;
    std::int32_t estimatems() const;

    std::vector<std::unique_ptr<tp>> listtp;
    tp* nowtp = nullptr;

    // --- Work-area items, their display, tone, geometry and picture sources
    // (workspace/F_items.cpp, F_view.cpp, F_tone.cpp, F_geometry.cpp,
    // F_sources.cpp). Each item shows as widgets named by its prefix
    // "tp.<n>.": "img" (Image of xstexture), "tram" (Rect: anchored position
    // (x, -y) and size in points), "kuang" (Panel, the selection frame) and
    // "kuangtram" (its Rect). tpparent lists the prefixes in drawing order,
    // last on top. Rectangles on the work area use the anchored convention.
    ListWidget& tpparent = w_.get<ListWidget>("tpparent");
    Rect& viewtram = w_.get<Rect>("viewtram");
    Slider& viewslider = w_.get<Slider>("viewslider");
    Scrollbar& scrollx = w_.get<Scrollbar>("scrollx");
    Scrollbar& scrolly = w_.get<Scrollbar>("scrolly");
    Label& tpcount = w_.get<Label>("tpcount");
    Label& maxxtext = w_.get<Label>("maxxtext");
    Label& maxytext = w_.get<Label>("maxytext");
    Input& widthnum = w_.get<Input>("widthnum");    // selected item's size, mm
    Input& heightnum = w_.get<Input>("heightnum");
    Label& rotatetext = w_.get<Label>("rotatetext");
    Input& anglenum = w_.get<Input>("anglenum");  // selected item's whole turn, degrees clockwise
    Label& zoomtext = w_.get<Label>("zoomtext");
    Label& ldtext = w_.get<Label>("ldtext");
    Label& dbdtext = w_.get<Label>("dbdtext");
    Label& whitetext = w_.get<Label>("whitetext");
    Label& nowpointtext = w_.get<Label>("nowpointtext");
    Slider& ldslider = w_.get<Slider>("ldslider");        // brightness
    Slider& dbdslider = w_.get<Slider>("dbdslider");      // contrast
    Slider& whiteslider = w_.get<Slider>("whiteslider");  // white removal
    Panel& checkfilpx = w_.get<Panel>("checkfilpx");      // check marks of the mirrors and inversion
    Panel& checkfilpy = w_.get<Panel>("checkfilpy");
    Panel& checkinver = w_.get<Panel>("checkinver");
    Toggle& singlepiccheckbox = w_.get<Toggle>("singlepiccheckbox");
    Toggle& zdjtextcheckbox = w_.get<Toggle>("zdjtextcheckbox");
    Toggle& zdjtpcheckbox = w_.get<Toggle>("zdjtpcheckbox");
    Dropdown& zdjdbdcombox = w_.get<Dropdown>("zdjdbdcombox");
    Dropdown& zdjwhitecombox = w_.get<Dropdown>("zdjwhitecombox");
    Toggle& lddbdbaicheckbox = w_.get<Toggle>("lddbdbaicheckbox");  // tone the blank background too
    Dropdown& dithercombox = w_.get<Dropdown>("dithercombox");      // the selected picture's DitherMode
    Toggle& zoomblcheckbox = w_.get<Toggle>("zoomblcheckbox");      // aspect lock
    Toggle& openpicisfoldercheckbox = w_.get<Toggle>("openpicisfoldercheckbox");
    Panel& xsline = w_.get<Panel>("xsline");  // guides of absolute coordinates
    Panel& xskuang = w_.get<Panel>("xskuang");
    Rect& xslinex = w_.get<Rect>("xslinex");
    Rect& xsliney = w_.get<Rect>("xsliney");
    Rect& xslineright = w_.get<Rect>("xslineright");
    Rect& xslinedown = w_.get<Rect>("xslinedown");
    Rect& xskuangleft = w_.get<Rect>("xskuangleft");
    Rect& xskuangright = w_.get<Rect>("xskuangright");
    Rect& xskuangup = w_.get<Rect>("xskuangup");
    Rect& xskuangdown = w_.get<Rect>("xskuangdown");
    Input& addkallnum = w_.get<Input>("addkallnum");  // frame panel, mm
    Input& addkupnum = w_.get<Input>("addkupnum");
    Input& addkdownnum = w_.get<Input>("addkdownnum");
    Input& addkleftnum = w_.get<Input>("addkleftnum");
    Input& addkrightnum = w_.get<Input>("addkrightnum");
    // The cropper (on the controller's panel "cropper"): the picture shown
    // and the chosen rectangle, in its pixels from the top-left, y downward.
    Image& cropimg = w_.get<Image>("cropimg");
    Rect& croprect = w_.get<Rect>("croprect");

    // Counts of the last pixel passes, levels summed per 255 as the items
    // keep them; nowpoints255 -1: no pass has counted.
    std::int32_t yuanpoints = 0, yuanpoints255 = 0, nowpoints = 0, nowpoints255 = -1;
    int lastld = 0, lastdbd = 0, lastwhite = 0;  // last non-zero tone, for the reset buttons
    std::unique_ptr<sck> library;                // the sample library
    std::unique_ptr<PathView> pathview;          // the path preview screen
    std::unique_ptr<sctext2> sctext;             // the text tool
    std::unique_ptr<xiangpitool> eraser;         // the edit menu's eraser

    // A new picture item; dis: bit is consumed, else left unchanged. Null
    // when refused (the reason is on the status line).
    tp* loadtp(PicturePtr& bit, bool dis, bool needup, bool zdj);
    // lx 1 all pictures, 2 all G-code items, 3 the selected ones, other everything.
    void deletepic(int lx, bool needup);
    void deletbtn(int lx);
    // Releases the item's pictures and display; the caller drops it from listtp.
    void closetp(tp& nt);
    void updowntp(bool isdown);
    void copy();
    void centertp(int lx);
    void centertpbtn();
    void findpo();
    void upxssetting();
    void setxsline();
    void clearkuang();
    void viewbtn();
    void viewchange();
    void scroll0();
    void openpiccdbtn();
    void startcdbtn();
    void editcdbtn();
    void mycdbtn();
    void addkuangbtn();
    void sckbtn();
    void sctextbtn();
    void tsnoselectpic();
    void tsgcode();
    // Brings every item's widgets and tpparent up to date with listtp (items
    // added by other parts get their widgets here too).
    void showitems();
    // Makes t the selected item with only its frame shown.
    void selectitem(tp& t);
    tp* itemof(const std::string& prefix);

    // Dragging an item; pointer positions in work-area points, y downward.
    void dragdown(tp& t);
    void dragup(tp& t);
    void dragbegin(tp& t, double x, double y);
    void dragmove(double x, double y);
    void dragend();

    // Re-derives the selected picture from its source. False when the new
    // picture was refused (too large, or memory ran out): the item keeps its
    // picture and the caller puts its settings back.
    bool imgchuli();
    void ldchange();
    void dbdchange();
    void whitechange();
    void ldbtn(bool add);
    void dbdbtn(bool add);
    void whitebtn(bool add);
    void ditherchange();
    void showditheroptions();  // the mode names in the application's language

    void rotatebtn();
    // The selected item turned to `degrees` clockwise in all; changes with the
    // same undoKey one after another are one undo step (a handle's drag).
    void turnto(double degrees, const std::string& undoKey = {});
    void endangle();  // the angle field typed
    void flipxbtn();
    void flipybtn();
    void inverbtn();
    void zoombtn(int lx);
    void endzxzoom(bool needzoomxory);
    void zxzoomx1mm(bool add);
    void zxzoomy1mm(bool add);
    void tszoom();
    void caijiankuang(int lx);
    void addkallnumend();

    // issave false: open a picture from the gallery or a file; true: save
    // the work area's picture into the album.
    void picktp(bool issave);
    void crop();
    bool cropping() const { return crop_.item != nullptr; }
    // The cropper's answer: confirmed or cancelled.
    void cropanswer(bool ok);
    void hebingbtn();
    // All pictures in one, their box in minx, miny, maxx, maxy; null with
    // fewer than two pictures or a box too large to hold.
    PicturePtr hebing();
    // The work screen starts: dropdown labels, guides, the sample library.
    void startworkspace();

    // G-code: a text file chosen in the file picker onto the work area.
    void pickgcode();
    // A G-code text as a new, selected item; needup also applies the
    // single-picture mode and refreshes the work area. Null when refused (the
    // reason is on the status line and the work area is as it was).
    tp* loadgcode(std::string_view gstring, bool needup);

    // Vector drawings (vector/F_vector.cpp). An SVG file is opened as
    // outlines (a G-code item of its lines) or filled (a picture of it).
    enum class SvgMode { outline, fill };
    void picksvg(SvgMode mode);
    // The file's bytes onto the work area; null when refused, with the
    // reason shown and in `why`, the work area as it was.
    tp* loadsvg(std::span<const std::uint8_t> bytes, SvgMode mode, Text* why = nullptr);
    // Lines as a new G-code item, their records made as the G-code reader
    // makes them; null when refused (nothing to draw, larger than the range).
    tp* loadvector(const VectorLines& lines, bool needup, Text* why = nullptr);
    // The selected picture's black and white outlines as a new item where
    // the picture lies; null (the reason shown) without a picture or black.
    tp* traceselected(const TraceOptions& options);
    // The selected G-code item as G-code text, placed, scaled, turned and
    // mirrored as it is shown; nothing without one.
    std::optional<std::string> exportselected();
    void exportgcodebtn();

    // --- Point list, job image and the engraving preparation
    PointList list;       // listx, listy, lists: the job in machine order
    JobImage image;       // allsmallbuf and the block table of an offline job
    Label& pointstext = w_.get<Label>("pointstext");
    int packetcount = 0;  // online packets of the job on the active link
    BleLongHeader blelx;  // blelxbuf, blelxcount, blelxyucount: a header sent in pieces

    // The Bluetooth LE link's side of a preparation; unset means that link is
    // not connected. send takes the command code and the payload after the
    // link's own frame header.
    struct BleJobLink {
        std::function<bool()> connected;
        std::function<void()> clearreply;
        std::function<bool(std::uint8_t code, const std::uint8_t* payload, std::size_t n)> send;
    } blejob;

    // Rebuilds the point list unless it is up to date; true when it holds points.
    bool clist();
    // What the list is built from: the fill mode and repeat counts as set.
    ClistParams clistparams() const;
    // Packs the list into the job image; a failure has been shown.
    bool clxbuf();
    // An empty point list: shown and kept as the refusal.
    void refusenothing();
    // The preparations: build the job and send its header to the connected
    // machine. A wait notice goes up first when the list must be rebuilt, and
    // the computation follows on a later frame. A new start replaces one
    // that is still waiting, so one header goes out.
    void intzxdk();
    void intlxdk(std::uint8_t mode);
    // The message box's confirmation: online for mode 5, offline otherwise.
    void startPreparation(std::uint8_t mode);
    // The checks of the preparation without sending anything: why the work
    // area's job in `mode` would be refused on the active link (shown as
    // the preparation shows it), or nothing when its header would go out.
    std::optional<std::string> jobrefusal(std::uint8_t mode);
    // Why the last preparation stopped without a header, as shown; empty
    // once a header went out or while none was refused.
    std::string lastrefusal;
    // A preparation is waiting for its frame.
    bool preparing() const { return preparing_; }
    // The rest of the work area's job that ended early (job/F_continue.cpp).
    void intcontinue(std::uint8_t mode);

private:
    // The item `load` makes for the machine as set, added as `loadgcode`
    // adds it (one undo step, out of memory and refusals shown).
    tp* addgcodeitem(const std::function<GcodeLoadResult(const GcodeMachine&)>& load, bool needup);
    App& app_;
    // Binds the parameter controls and buttons.
    void intparams();
    void showslidertime();

    // The item editor.
    void intworkspace();
    tp* placeitem(tp&& item, bool needup, bool zdj);
    void showitem(tp& t);
    void showframe(tp& t, bool on);
    tp* selectedfor(bool gcodeok);
    void afterchange(tp& t);
    void redrawgcode(tp& t, const ItemLook& before);
    void applygeometry(tp& t, const ItemLook& before, bool hint);
    // Re-derives the selected picture; on refusal its settings go back to before.
    bool rederive(tp& t, const ItemLook& before);
    void applytone();
    void tonebtn(Slider& slider, Label& label, int& last, bool add, int which);
    void openpicture();
    void savepicture();
    void loadpicked(const std::string& path, bool gallery);
    void shownotice(const Text& t);
    void intgcode();
    void loadgcodefile(const std::string& path);
    void intvector();
    TraceOptions traceoptions();
    int nexttpid_ = 0;
    struct dragui {
        tp* nowtp = nullptr;
        double offsetx = 0, offsety = 0;  // anchored item position minus pointer
        double ax = 0, ay = 0;            // the item's anchored position while it moves
    } drag_;
    struct CropState {
        tp* item = nullptr;  // the item being cropped
        PicturePtr shown;    // what the cropper shows, kept apart from the item
    } crop_;
    // Answers of the gallery and pickers may come after this work area is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // The engraving preparation.
    unsigned prepgen_ = 0;          // bumped by every start; a waiting routine of an older one stops
    bool preparing_ = false;
    bool noticeopen_ = false;       // the wait notice is ours and up
    std::string noticetext_;
    bool joblinkconnected() const;
    void joblinkclear();
    bool joblinksend(std::uint8_t code, const std::uint8_t* payload, std::size_t n);
    void opennotice(bool bleaddition);
    void closenotice();
    void waitthen(std::function<void()> finish);
    void finishzx();
    void finishlx(std::uint8_t mode);
    void finishcontinue(std::uint8_t mode);
};

}  // namespace orvex
