#include "sim/bluez/sim_peripheral.h"

#include <cctype>

namespace orvex::bluez {

std::string SimPeripheral::address() const {
    // The central matches addresses as Qt spells them: upper case.
    std::string a = machine_.address();
    for (char& c : a) c = char(std::toupper(static_cast<unsigned char>(c)));
    return a;
}

}  // namespace orvex::bluez
