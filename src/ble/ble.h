#pragma once
// The Bluetooth LE link: the application as central, its state machine and
// tick, scanning and the machine list, selection and connection, the MTU and
// the subscription, its 4-byte frame with reliable send and the receive
// dispatcher, and the transfers cut to fit its frames. A facade: each topic
// lives in a file of its own under ble/.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/text.h"
#include "ble/ble_frame.h"
#include "ble/btclient.h"
#include "platform/ble_central.h"
#include "platform/widgets.h"
#include "protocol/reply_slots.h"

namespace orvex {

class App;

class ble final : private BleCentralListener {
public:
    explicit ble(App& app);
    ~ble() override;
    ble(const ble&) = delete;
    ble& operator=(const ble&) = delete;

    enum class States { None = 0, Scan = 1, Connect = 2, RequestMTU = 3, Subscribe = 4, Disconnect = 5 };

    // --- list and connection (ble/ble_link.cpp, ble/scan.cpp, ble/select.cpp)
    std::vector<std::unique_ptr<btclient>> listclient;
    btclient* replyclient = nullptr;
    btclient* nowclient = nullptr;
    btclient* selectedclient = nullptr;
    static constexpr Color colorzx{250, 250, 250, 255};
    static constexpr Color colorlx{255, 240, 240, 255};
    bool btisint = false;
    bool isbtndisconnect = false;
    bool connected = false;
    std::uint16_t connecttimeout = 0;
    bool scaning = false;
    std::uint8_t scantime = 0;
    std::uint8_t scanerr = 0;
    std::uint8_t time1s = 0;
    std::string SUUID, CUUID;
    bool autoadd = true;
    States state = States::None;
    int timeout = 0;
    std::uint8_t lowdianliangtime = 0, hightemtime = 0, tsbtdownlowspeedtime = 0;

    static constexpr int stopscancshtime = 20;
    static constexpr int stopscanrestime = 25;
    static constexpr int scanerrci = 9;
    static constexpr int connecttimeouttime = 7;

    void tick();
    void SetState(States s, int time);
    void intfind(bool isbtn);
    void deintfind();
    void stopscan(int time);
    void selectclient(const std::string& addr);
    void btndisconnect();
    void otaconnect();
    // The access-code box was filled in for the selected entry.
    void checkAccessCode(std::uint16_t encoded);
    btclient* findClient(const std::string& addr) const;
    // Whether the link is subscribed with a machine.
    bool linkUp() const { return connected && nowclient; }

    // --- framing, reliable send and dispatch (ble/reliable_send.cpp, ble/dispatch.cpp)
    std::uint16_t netcount = 0;
    std::uint16_t pnetcount = 0;
    std::array<std::uint8_t, 256> sbuf{};
    std::uint16_t slen = 0;
    std::array<std::uint8_t, 256> replysbuf{};
    std::uint16_t replyslen = 0;
    static constexpr std::array<std::uint8_t, 6> replytime{5, 5, 5, 5, 5, 5};
    static constexpr int replyci = 6;
    static constexpr std::size_t replylistcount = 6;
    ReplySlots<replylistcount> replylist;
    static constexpr std::size_t receiveedcount = 12;
    DuplicateRing<receiveedcount> received;
    bool writerespone = false;

    bool replysend();
    bool checkreply(std::uint8_t code) const { return replylist.noneWithCode(code); }
    bool checkreply(std::uint8_t code, std::uint8_t b4) const;
    void clearreply(std::uint8_t code) { replylist.clear(code); }
    void clearreply() { replylist.clearAll(); }
    void clearreed() { received = {}; }
    // Sends the request composed in the controller's datagram buffer (code in
    // byte 0, payload from byte 11) in this link's frame.
    bool sendUdpRequest(const std::uint8_t* datagram, std::size_t len);
    // A request of code with its payload after the 4-byte header.
    bool sendRequest(std::uint8_t code, const std::uint8_t* payload, std::size_t n);
    void re(std::span<const std::uint8_t> rbuf);

    // --- transfers (ble/transfers.cpp, ble/firmware.cpp)
    void intota();
    // The firmware panel is closed (ok) or cancelled.
    void endota(bool ok);
    // The settings record in two parts: part 0 (record bytes 120-239) goes
    // now, part 1 (id, record CRC and record bytes 0-119: btwbuf's first
    // 128 bytes) after the machine's answer. sub 0 permanent, 1 temporary.
    bool sendSettingsRecord(std::uint8_t sub, std::span<const std::uint8_t> record240, std::uint32_t imageId,
                            std::uint32_t recordCrc);
    std::array<std::uint8_t, 256> btwbuf{};
    std::array<std::uint8_t, 512> settingbuf{};
    std::array<std::uint8_t, 512> databuf{};

    // Counters drivers read.
    int statusReports = 0;

    BleCentral* central() const { return central_; }

private:
    friend class BleLinkTest;
    App& app_;
    BleCentral* central_;
    std::unique_ptr<UnavailableBleCentral> fallback_;
    std::uint8_t setsettingsub_ = 0;

    const std::string& tr(const Text& t) const;
    void status(const Text& t, bool append, int time);
    void status(const std::string& s, bool append, int time);

    // select.cpp
    void bindWidgets();

    // ble_link.cpp
    void runState();
    void oneSecondStep();
    void startScanNow();
    // BleCentralListener
    void onInitialised() override;
    void onInitError(const std::string& message) override;
    void onAdvertisement(const std::string& addr, const std::string& name, int rssi,
                         const std::vector<std::uint8_t>& data) override;
    void onConnected(const std::string& addr) override;
    void onCharacteristic(const std::string& addr, const std::string& service, const std::string& c) override;
    void onMtu(const std::string& addr, int mtu) override;
    void onNotification(const std::string& addr, const std::string& c, const std::vector<std::uint8_t>& bytes) override;
    void onDisconnected(const std::string& addr) override;

    // scan.cpp
    void tintEntry(const btclient& c, Color color);
    void refreshEntry(const btclient& c);
    void clearList();
    void searchLabel(const Text& t);

    // reliable_send.cpp
    void retransmit();
    void onGiveUp(const ReplySlot& slot);
    void writeFrame(const std::uint8_t* f, std::size_t len);
    void seed();

    // dispatch.cpp
    void onAnswer(std::uint8_t code, std::span<const std::uint8_t> f);
    std::uint16_t onMachineRequest(std::uint8_t code, std::span<const std::uint8_t> f, bool repeat);
    void onStatusReport(std::span<const std::uint8_t> f);
    void onStateChange(std::span<const std::uint8_t> f);
    void onFirmwareOutcome(std::uint8_t outcome);
    // The frame in the controller's datagram layout (payload from byte 11).
    std::vector<std::uint8_t> asDatagram(std::span<const std::uint8_t> f) const;

    // duties.cpp
    void periodicDuties();

    // transfers.cpp
    std::uint16_t zxdownanswer(std::span<const std::uint8_t> f);
    std::uint16_t lxdownanswer(std::span<const std::uint8_t> f);
    void nextHeaderPiece(std::uint8_t marker);
    void onSettingsAnswer(std::span<const std::uint8_t> f);
    void onSetSettingAnswer(std::span<const std::uint8_t> f);
};

}  // namespace orvex
