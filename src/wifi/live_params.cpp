// The tick's parameter update and download progress belong to job control
// and job transfer; until those are built the tick has nothing to do here.
#include "app/udp.h"

namespace orvex {

void udp::liveParamStep() {}
void udp::refreshProgress() {}

}  // namespace orvex
