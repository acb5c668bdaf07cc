#pragma once
// The application's controller and the owner of the WiFi link. The class is
// a facade: each topic is implemented in a file of its own (app/ for the
// controller, wifi/ for the link's exchanges).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/preference_hooks.h"
#include "app/text.h"
#include "platform/udp_socket.h"
#include "platform/widgets.h"
#include "protocol/identity.h"
#include "protocol/o.h"
#include "protocol/reply_slots.h"
#include "wifi/client.h"
#include "wifi/machine_list_bound.h"
#include "wifi/link_hooks.h"

namespace orvex {

class App;

class udp {
    friend class ble;  // its dispatcher shares the answer and event routines

public:
    explicit udp(App& app);
    ~udp();

    // --- flags that live for the whole run
    bool nowisudp = true;
    int language = 2;
    bool isshiyong = false;
    bool needzd = true;
    int zdtime = 15;
    int lastmrnet = 0;

    // --- controller
    bool nowonline = false;
    client* nowclient = nullptr;
    Label& zttext;
    std::uint16_t zttexttime = 0;
    static constexpr int lowFrameRate = 25;
    static constexpr int highFrameRate = 60;
    int FrameRateTime = 40;
    Image& backbtnimg;
    static constexpr int version = 4;
    std::uint8_t findtime = 15;

    // Screens and overlays.
    Panel& languagebox;
    Panel& dk;
    ListWidget& clientbtnparent;
    Label& findtext;
    Label& findtstext;
    Panel& progressf;
    Button& progressok;
    Button& progressno;
    Panel& pswbox;
    Panel& versionbox;
    Panel& csf;
    Panel& sctextbox;
    Panel& sctextboxui;
    Panel& cropper;
    // Preference controls of the machine list.
    Dropdown& mrnet;
    Dropdown& autoconnect;
    Dropdown& autoscreen;
    Toggle& vibration;
    Input& vibrationtime;
    Toggle& findallip;

    // --- framing and reliable send
    std::array<std::uint8_t, udpbuflen> udpsbuf{};
    std::uint16_t udpslen = 0;
    Identity ident;
    std::uint32_t netcount = 0;
    static constexpr std::size_t replylistcount = 8;
    ReplySlots<replylistcount> replylist;
    static constexpr std::array<std::uint8_t, 12> replytime{2, 3, 4, 5, 6, 6, 6, 6, 7, 7, 7, 7};
    static constexpr int replyci = 12;
    static constexpr std::size_t receiveedcount = 16;
    DuplicateRing<receiveedcount> received;
    // Set by receive(): identity of the datagram in hand.
    std::uint32_t pid = 0;
    std::uint32_t pnetcount = 0;

    // --- discovery state used by the controller
    std::vector<std::unique_ptr<client>> listclient;
    std::uint8_t finderr = 0;
    int lastid = 0;
    std::string lastaddr;
    int otaing = 0;
    int needdkconfigtime = 0;
    bool needquickdowmbfb = false;

    // --- Part of the controller: start-up, status line, back key, ticks
    void start();
    void setzttext(const std::string& s, bool append, int time);
    void setzttext(const Text& t, bool append, int time) { setzttext(t.pick(language), append, time); }
    const std::string& tr(const Text& t) const { return t.pick(language); }
    void vibrateIfEnabled();
    void setNowonline(bool online);
    bool Nowonline() const { return nowonline; }
    void backKey();
    void frameRatePolicy(bool touching);
    void fadeStatusLine();
    void re();
    void tick();
    void backfind();
    void quit();
    void laguagebtn(int l);

    // --- machine buttons and the application's preferences
    // (app/udp_machine_buttons.cpp, app/udp_preferences.cpp)
    PreferenceHooks prefhooks;
    void bindPreferences();
    void shutdownbtn();
    void restartbtn();
    void batnobtn();
    void fanbtn();
    void findbtn();
    void lasercbtn();
    void laserrbtn();
    void laserzbtn();
    void laserqbtn();
    void settingbtn();
    // The one place a machine command chooses its link; true when it went out.
    bool sendmcontrol(const std::uint8_t* payload, std::size_t n);
    void mrnetchange();
    void autoconnectchange();
    void autoscreenchange();
    void vibrationchange();
    void vibrationtimechange();
    void findallipchange();
    void fullscreenbtn();
    void resAPPsettingbtn();
    void loadsms();
    void shiyong();
    // Texts of widgets that hold the language in their options.
    void relanguage();

    // --- framing (receive side) and reliable send
    void intudp();
    void renewudps();
    bool replysend(const Endpoint& ip);
    bool sendorder(std::uint8_t code);
    bool sendorder(std::uint8_t code, std::uint8_t b);
    // These work on the active link's pending requests.
    bool checkreply(std::uint8_t code) const;
    void clearreply(std::uint8_t code);
    void clearreply();
    void drain();
    void retrySchedule();
    // Handles one received datagram (already read from the socket).
    void receive(const std::uint8_t* data, std::size_t len, const Endpoint& from);
    bool sendRaw(const Endpoint& to, const std::uint8_t* data, std::size_t len);
    UdpSocket* socket() const { return socket_.get(); }

    // --- discovery, machine list and connection (wifi/)
    std::array<Endpoint, 24> boadip{};
    int boadiplen = 0;
    // Endpoints of the probe-address preference, probed beside the broadcasts.
    std::vector<Endpoint> probeip;
    // One of the probe addresses: a machine the user named by its address.
    bool isProbeEndpoint(const Endpoint& e) const;
    bool find0ipinterval = true;
    bool autoadd = true;
    client* replyclient = nullptr;
    client* selectedclient = nullptr;
    // Ticks since start: the clock of the list's rate of new entries.
    std::uint32_t ticks = 0;
    NewEntryRate newclients;
    // The machine a firmware update goes to.
    Endpoint otaip{};
    static constexpr Color colorzx{250, 250, 250, 255};
    static constexpr Color colorlx{255, 240, 240, 255};

    void intfind(bool needclear, int needdindclient);
    void intfindbtn();
    void findclient();
    void findclientbtn();
    void deintfind();
    void selectclient(std::uint32_t id);
    void connect();
    void checkpsw();
    void pswvaluechange();
    void pswerr();
    void probeaddrsend();
    // Reads the probe-address preference; names bad entries on the status line.
    void loadProbeAddrs(bool report);
    client* findClient(std::uint32_t id) const;
    // The list entry's background, tinted colorzx (answers) or colorlx (lost).
    void tintEntry(const client& c, Color color);
    void refreshEntry(const client& c);
    // Drops every list entry; forgets the connected and the selected machine.
    void clearClientList();
    // Step-wise routines resumed every frame (the access-code shake).
    void runFrameRoutines();

    // --- receive dispatcher and status display (wifi/)
    int ibfb = 0;
    float fbfb = 0;
    int dktime = 0;
    int shi = 0, fen = 0, miao = 0, haomiao = 0;
    int sytime = 0;
    int syfen = 0, symiao = 0;
    int speeddownordk = 0;
    int isdownsp = 0;
    std::uint8_t lowdianliangtime = 0;
    std::uint8_t hightemtime = 0;
    // A frame preview sent by this application is running.
    bool ismepreview = false;
    // Status reports taken since start (drivers watch it to print them).
    int statusReports = 0;
    WifiHooks hooks;

    void updatazt();
    void updatabfb();
    void updatatime();
    void tsdisconnect();
    // The work screen's status area from a machine's status fields.
    void showMachineStatus(const client& c);
    // False keeps the screen awake; asks the platform only on a change unless forced.
    void allowScreenSleep(bool allowed, bool force = false);

    // --- exchanges of the WiFi link (wifi/)
    void discoveryStep();
    void onAnswer(std::uint8_t code, const std::uint8_t* data, std::size_t len, const Endpoint& from);
    // Returns the answer length; writes the answer code into answer[0] and payload from 11.
    std::uint16_t onMachineRequest(std::uint8_t code, const std::uint8_t* data, std::size_t len, const Endpoint& from,
                                   bool repeat, std::uint8_t* answer);
    void onGiveUp(const ReplySlot& slot);
    // Senders (wifi/sender_check.cpp). Only the connected machine changes
    // what the link shows or does: an answer must come from its address and
    // port, a machine request (the one in hand, `pid`) also with its id.
    bool answerFromConnected(const Endpoint& from) const;
    bool requestFromConnected(const Endpoint& from) const;
    // A findreply with a listed machine's id from `from` may update that entry
    // (and move the machine there) only once its own address stopped answering.
    bool mayMoveMachine(const client& c, const Endpoint& from) const;
    void onlineTick();
    void liveParamStep();
    void refreshProgress();

    // --- job control, job data transfer and firmware update (wifi/job_control.cpp,
    // wifi/job_transfer.cpp, wifi/firmware_update.cpp)
    // The box the running preview of this application was given.
    int minx_pre = 0, miny_pre = 0, maxx_pre = 0, maxy_pre = 0;
    // Binds the job buttons, the preview dropdowns, the firmware panel, the
    // link's job hooks and the message box's firmware action. The App calls
    // it once its parts exist.
    void bindJobControl();
    void play(std::uint8_t mode);
    void playAnswer(std::uint8_t state);
    // The job buttons' `start` (resume); udp::start is the start-up.
    void startjob();
    void pause();
    void stop();
    void preview(bool isbtn);
    // The work area's box changed: a running preview of ours gets the new frame.
    void refreshpreview();
    void previewindexchange();
    void tsplaycanshu();
    // downsdbtn: the SD download, or only the parameters on an empty work area.
    void downsdbtn();
    void downloadParamsOnly();
    // Answers to zxdown and lxdown, built in `answer` (code in answer[0],
    // payload from 11); the answer's length.
    std::uint16_t zxdownanswer(const std::uint8_t* data, std::size_t len, std::uint8_t* answer);
    std::uint16_t lxdownanswer(const std::uint8_t* data, std::size_t len, std::uint8_t* answer);
    // The firmware update: intota() asks the user for the image file;
    // intota(file, name) starts with its bytes (nothing: it could not be read).
    void intota();
    void intota(const std::optional<std::vector<std::uint8_t>>& file, const std::string& name);
    void firmwareOutcome(std::uint8_t outcome);
    void endota(bool ok);
    // The panel's bar and percentage from the last chunk asked for.
    void showFirmwareProgress();

    // Counters kept by the link.
    int sendErrors = 0;

private:
    App& app_;
    std::unique_ptr<UdpSocket> socket_;
    bool screenSleepAllowed_ = true;
    // The access-code shake: 16 half-steps of 20 ms; -1 when not shaking.
    int shakeStep_ = -1;
    double shakeWaitedMs_ = 0;
    double shakeHomeX_ = 0, shakeHomeY_ = 0;

    // Attaches the machine list's and the access-code box's events.
    void bindLinkWidgets();
    void onFindReply(const std::uint8_t* data, std::size_t len, const Endpoint& from);
    // Room and rate for a new entry from `from`: false when it is not listed.
    bool admitNewClient(const Endpoint& from);
    // The entry's address, and the other one when two answer with its id.
    void showEntryAddress(const client& c);
    void onStatusReport(const std::uint8_t* data, std::size_t len);
    void onStateChange(const std::uint8_t* data, std::size_t len);
    void onMachineEvent(const std::uint8_t* data, std::size_t len);
    void onAnswerState(std::uint8_t code, const std::uint8_t* data, std::size_t len);
    void onConnectAnswer();
    void sendProbe(std::uint8_t probe);
    void pswShakeStep(double frameMs);
    std::array<std::uint8_t, udpbuflen> rbuf_{};
    std::array<std::uint8_t, udpbuflen> abuf_{};
};

}  // namespace orvex
