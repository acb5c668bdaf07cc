#pragma once
// The machine's settings panel: fetches the settings record and shows it on
// three pages, saves it for now (RAM) or for good (SD card), restores the
// factory settings, deletes the offline file, fills the speed presets, and
// carries the data page with the factory and data records and the voltage
// check. The field table (settings_fields.h) says what each widget holds.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/data_record.h"
#include "machine/settings_fields.h"
#include "machine/settings_record.h"
#include "platform/widgets.h"

namespace orvex {

class App;

class clientsetting {
public:
    explicit clientsetting(App& app);

    // --- state of the last images read
    std::uint8_t mode = 0;
    std::uint32_t id = 0;
    std::uint32_t crcram = 0;
    std::uint32_t crcsd = 0;
    std::array<std::uint8_t, 512> rbuf{};
    std::array<std::uint8_t, 512> wbuf{};
    std::array<std::uint8_t, 256> btwbuf{};  // the record's second Bluetooth LE part
    std::array<std::uint8_t, 512> rbufdata{};
    std::uint8_t modedata = 0;
    std::uint32_t iddata = 0;
    std::uint32_t crcdata = 0;
    FactoryRecord fac;  // advconver also from the calibration reading
    DataRecord data;
    std::uint32_t adjiao = 0;  // the last voltage check's reading
    // Images read since start (drivers wait on them).
    int settingsRead = 0;
    int dataRead = 0;

    Panel& csf;
    Panel& setting1go;
    Panel& setting2go;
    Panel& setting3go;
    Panel& datago;
    Scrollbar& setting1bar;
    Scrollbar& setting2bar;
    Scrollbar& setting3bar;
    Scrollbar& databar;
    Label& checkvtext;
    // Shows the passwords and the access code in the clear while on.
    Toggle& showsecretsc;

    // --- the dispatcher's hand-over (getsetting and fac answers)
    void onSettingsImage(std::uint8_t sub, const std::uint8_t* image, std::size_t n);
    void onFactoryAnswer(const std::uint8_t* data, std::size_t len);

    // Shows the image in rbuf; false (with the reason on the status line)
    // when it is incomplete or fails its checksum.
    bool read(std::size_t n = settingsimagelen);
    void save(bool isram);
    void sdbtn();
    void rambtn();
    void nobtn();
    void fastsetsp(int lx);
    void rescd();
    void setting1btn();
    void setting2btn();
    void setting3btn();
    void databtn();
    void restbtn();
    void restsetting();
    void deletelxsdbtn();
    void checkvbtn();
    // The More menu's settings button: asks the machine for its settings;
    // in try mode opens the panel without one.
    void settingbtn();

    void sendgetdata();
    bool readdata(std::size_t n = dataimagelen);
    void datalanguage();
    void readadjiao(std::uint32_t adjiao);
    void readadvconver(std::uint16_t value);

    // The record the widgets describe, as a save would build it (the name
    // rule applied to the name field). False for a bad access code.
    bool buildRecord(SettingsRecord& out);
    // The record of the last image read.
    const SettingsRecord& lastRecord() const { return last_; }

private:
    bool connected() const;
    void showPage(Panel& page, Scrollbar& bar);
    void applyLanguage();
    void showRecord(const SettingsRecord& r);

    App& app_;
    SettingsRecord last_;
};

}  // namespace orvex
