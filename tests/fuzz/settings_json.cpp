// Any record a machine may send prints as JSON that parses, and any settings
// file or plan is read or refused without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/batch_plan.h"
#include "cli/settings_json.h"
#include "machine/settings_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    using namespace orvex::cli;
    if (size >= 240) {
        const SettingsRecord r = settingsFromBytes(data);
        for (bool secrets : {false, true}) {
            const std::string text = dumpJson(settingsJson({0x01000001, 1, false}, r, 0x5AC3, secrets), secrets);
            if (!Json::accept(text)) std::abort();
        }
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const auto changes = settingsChanges(text, problems);
    if (!problems.empty() && !changes.empty()) std::abort();  // a refused file keeps nothing
    problems.clear();
    (void)readPlan(text, ".", nullptr, problems);
    return 0;
}
