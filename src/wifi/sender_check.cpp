// Who may speak for the connected machine: only datagrams from its own
// address and port. Its id alone is no proof; anyone on the network sees it
// in the machine's broadcasts and can copy it.
#include "app/udp.h"

namespace orvex {

bool udp::answerFromConnected(const Endpoint& from) const { return nowclient && from == nowclient->ip; }

bool udp::requestFromConnected(const Endpoint& from) const { return answerFromConnected(from) && pid == nowclient->id; }

bool udp::mayMoveMachine(const client& c, const Endpoint& from) const {
    if (c.ip == from || c.ip == Endpoint{}) return true;
    // Still answering at its address (or never lost): it stays there; a
    // machine that stopped answering or reported power-off may come back elsewhere.
    return c.online == 0 || c.online == 255;
}

}  // namespace orvex
