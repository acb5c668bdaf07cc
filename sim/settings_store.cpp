/*
 * Holds three byte copies of one settings record: factory, RAM and SD. The constructor fills all
 * three from the options, set() replaces RAM and perhaps SD once a record has passed its checks,
 * and powerOn() or restoreFactory() copies one over another. The name and access code are decoded
 * from RAM at each call, so a change there shows at once.
 */
#include "sim/settings_store.h"

#include <cstring>

#include "protocol/bytes.h"
#include "sim/access_code.h"

namespace orvex::sim {

namespace {

// What a machine of this kind leaves the factory with.
SettingsRecord factoryRecord(const SimOptions& o) {
    SettingsRecord r;
    r.name = o.effectiveName().substr(0, maxnamelen);
    // The serial is cut to its low 16 bits, so 65537 gives "Orvex-1" and the text stays within 11
    // characters.
    r.ap = ("Orvex-" + std::to_string(o.serial & 0xFFFF)).substr(0, 20);
    r.bt = r.ap;
    r.safecodejm = o.accessCode ? encodeAccessCode(*o.accessCode, o.accessKey) : 0;
    r.morennet = 6;
    r.needsf = 0x10;   // finds its origin at power-on
    r.need224 = 0x07;  // WIFI, hotspot and Bluetooth on
    r.movespeedx = r.movespeedy = 3000;
    r.cutspeedx = 3000;
    r.cutspeedy = o.model == 1 ? 6000 : 3000;
    r.golicspeedx = r.golicspeedy = 4000;
    r.previewspeedx = r.previewspeedy = 2000;
    r.findspeedx = r.findspeedy = 1500;
    r.xskaidelay = r.yskaidelay = 15;
    r.guandelay = 5;
    r.previewA = 2;
    r.previewpwm = 30;
    // These fields hold the value plus 20, so 45 is stored as 65. The battery fields below hold it
    // minus 250, so 410 is stored as 160.
    r.temprotect = 45 + 20;
    r.temrestart = 40 + 20;
    r.shutdownpower = 6000;
    r.shutdownbat = 3000;
    r.batrecdv = 410 - 250;
    r.batcmv = 370 - 250;
    r.batlowdv = 340 - 250;
    r.batnodv = 320 - 250;
    r.btn01 = 0x12;
    r.btn23 = 0x54;
    r.btn45 = 0x06;
    r.previewmaxtime = 60;
    r.sdpreviewlx_djsspeed = 0x20;
    r.btsbtnlx_longtime = 0x10;
    r.wifiappower = 0x10;
    r.fandk_cd = 0x29;
    r.fanide = 0x04;
    r.temfanstartDK = r.temfanstartCD = r.temfanstartIDE = 35 + 20;
    r.temfanstopDK = r.temfanstopCD = r.temfanstopIDE = 30 + 20;
    return r;
}

}  // namespace

SettingsStore::SettingsStore(const SimOptions& o)
    : factory_(settingsToBytes(factoryRecord(o))), ram_(factory_), sd_(factory_), key_(o.accessKey) {}

std::array<std::uint8_t, settingsimagelen> SettingsStore::image(std::uint32_t id) const {
    return writeSettingsImage(id, settingsCrc(ram_), settingsCrc(sd_), ram_);
}

SettingsStore::SetResult SettingsStore::set(const std::uint8_t* p, std::size_t n, std::uint32_t id) {
    // Layout: byte 0 is the kind of save, 1 to 4 the machine's id, 5 to 8 the checksum, and the
    // 240-byte record follows from 9. The length is tested first because all later reads rely on
    // it.
    if (n < 9 + 240) return SetResult::TooShort;
    if (rd32(p + 1) != id) return SetResult::WrongMachine;
    SettingsBytes rec{};
    std::memcpy(rec.data(), p + 9, rec.size());
    if (settingsCrc(rec) != rd32(p + 5)) return SetResult::BadChecksum;
    // Nothing is changed before this point, so a refused record leaves both copies as they were.
    ram_ = rec;
    if (p[0] == 0) sd_ = rec;
    ++saves_;
    return SetResult::Stored;
}

void SettingsStore::restoreFactory() {
    ram_ = sd_ = factory_;
    ++saves_;
}

std::string SettingsStore::name() const { return ramRecord().name; }

std::optional<std::uint16_t> SettingsStore::accessCode() const {
    const std::uint16_t enc = ramRecord().safecodejm;
    if (enc == 0) return std::nullopt;
    // The outer cast brings a negative difference back into 16 bits. With key 3, a stored 14
    // becomes 14 ^ 3 = 13, and 13 - 3 gives the code 10.
    return std::uint16_t(std::uint16_t(enc ^ key_) - key_);
}

SimOptions describedAs(const SimOptions& options, const SettingsStore& store) {
    SimOptions o = options;
    const std::string name = store.name();
    // An empty stored name keeps the one from the options, but the access code is replaced even by
    // nothing, so clearing it in the settings takes effect.
    if (!name.empty()) o.name = name;
    o.accessCode = store.accessCode();
    return o;
}

}  // namespace orvex::sim
