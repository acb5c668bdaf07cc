#pragma once
// The command line: a verb and its options.
#include <optional>
#include <string>
#include <vector>

namespace orvex::cli {

// The job's settings as given; unset ones keep the machine model's stored values.
struct JobSettings {
    std::string mode = "offline";  // online, offline, memory, cache, sd
    std::optional<std::string> time, power, repeat, fill;  // pictures
    std::optional<std::string> cutTime, cutPower, cutRepeat;  // G-code
    bool absolute = false;
    std::optional<std::string> dither;  // a picture's mode by its name (grey, floyd-steinberg, ...)
    bool resume = false;  // --continue: only the rest of the interrupted job
};

// A typed text engraved instead of a file, drawn as the text tool draws it.
struct TextOptions {
    std::string text;
    std::optional<int> font;  // typeface 0..9
    std::optional<int> size;  // pixels per em
    bool bold = false;
    bool italic = false;
    int align = 0;    // 0 left, 1 centre, 2 right
    int outline = 0;  // 0 solid, 1..3 hollow with that many outline layers
};

struct Args {
    std::string verb;
    std::vector<std::string> probes;  // HOST[:PORT] as given
    std::optional<double> seconds;
    std::string prefs;
    std::string machine;  // ID (0x.. or decimal) or HOST[:PORT]
    std::vector<std::string> machines;  // every --machine, in order (engrave and batch take several)
    std::string csv;      // batch: the values of the plan's text fields
    std::string code;     // access code, when the machine asks for one
    std::string file;     // the picture, G-code or firmware file of a job verb
    // What `command` is to do ("fan", "laser weak" ...); settings: get, or set FILE.json.
    std::vector<std::string> words;
    JobSettings job;
    bool permanent = false;    // settings set: store on the SD card, not only until restart
    bool showSecrets = false;  // settings get: print passwords and the access code in the clear
    std::string out;           // preview-path: the PNG written
    std::optional<int> model;  // preview-path: the machine model 1..10 whose estimate is used
    std::optional<TextOptions> text;  // --text: engrave this instead of a FILE
    bool json = false;  // --json: machine-readable output (discover, status, settings get, data)
    bool ble = false;  // --link ble: the machine is reached over Bluetooth LE (--machine ADDRESS)
    bool svgFill = false;  // --svg fill: an SVG file engraved as its filled picture, not its lines
    // trace and export-gcode of a picture: the trace's options as given.
    std::optional<int> threshold, speck, smooth;
};

// Nothing, with the reason in `error`, when the line cannot be read.
std::optional<Args> parseArgs(const std::vector<std::string>& argv, std::string& error);

// Host names resolved to a dotted IPv4 address; "host:port" keeps its port.
// Empty with `error` set when the host is unknown.
std::string resolveProbe(const std::string& hostport, std::string& error);

// The engraving mode of a --mode name; nothing for an unknown name.
std::optional<int> modeNumber(const std::string& name);

std::string usage();

}  // namespace orvex::cli
