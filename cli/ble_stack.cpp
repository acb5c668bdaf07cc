/*
 * Pairs a Qt application object with the Bluetooth central behind BleStack; without ORVEX_CLI_BLE
 * the same two functions report that there is none.
 */
#include "cli/ble_stack.h"

#ifdef ORVEX_CLI_BLE
#include <QCoreApplication>

#include "platform/qt_ble_central.h"
#endif

namespace orvex::cli {

#ifdef ORVEX_CLI_BLE
namespace {

class QtBleStack final : public BleStack {
public:
    BleCentral& central() override { return central_; }
    void pump() override { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

private:
    // QCoreApplication keeps referring to argc and argv, so they are members declared before it.
    int argc_ = 1;
    char name_[10] = "orvex-cli";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    QtBleCentral central_;  // after the application object it needs
};

}  // namespace

bool bleBuilt() { return true; }
std::unique_ptr<BleStack> makeBleStack() { return std::make_unique<QtBleStack>(); }
#else
bool bleBuilt() { return false; }
std::unique_ptr<BleStack> makeBleStack() { return nullptr; }
#endif

}  // namespace orvex::cli
