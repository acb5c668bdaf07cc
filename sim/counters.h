#pragma once
// What a simulated machine saw and did, for tests and the log.
#include <array>
#include <cstdint>

namespace orvex::sim {

struct SimCounters {
    std::uint64_t datagramsIn = 0;     // everything read from the socket
    std::uint64_t datagramsOut = 0;    // everything handed to the socket
    std::uint64_t invalidDropped = 0;  // neither a probe nor a valid framed datagram
    std::uint64_t probesSeen = 0;
    std::array<std::uint64_t, 32> requestsByCode{};  // new and repeated requests of the app
    std::uint64_t duplicatesSeen = 0;  // repeats answered from the cache, not acted on
    std::uint64_t answersIn = 0;       // answers that settled one of the machine's own requests
    std::uint64_t staleAnswers = 0;    // answers that matched nothing pending
    std::uint64_t requestsSent = 0;    // machine requests, first sends
    std::uint64_t retriesSent = 0;     // machine requests, resends
    std::uint64_t requestsGivenUp = 0;
    std::uint64_t requestsRefused = 0;  // every slot busy
    std::uint64_t unknownAcked = 0;     // requests given the bare acknowledgement
    std::uint64_t droppedByLossIn = 0;
    std::uint64_t droppedByLossOut = 0;
    std::uint64_t duplicatedOut = 0;   // extra copies sent by the dup failure mode
    std::uint64_t delayedOut = 0;      // datagrams held back by the delay failure mode
    std::uint64_t suppressedOut = 0;   // not sent because the machine is silent or off
    std::uint64_t ignoredWhileOff = 0; // read while shut down, restarting or silent
    std::uint64_t sendErrors = 0;
    std::uint64_t settingsRefused = 0;  // setsetting records with a bad checksum or for another machine

    // Jobs.
    std::uint64_t jobsStarted = 0;
    std::uint64_t jobsCompleted = 0;  // engraved to the end, or stored on the SD card
    std::uint64_t jobsStopped = 0;    // by the application, a new job or a power cut
    std::uint64_t jobsFailed = 0;     // bad data or an application that stopped answering
    std::uint64_t headersRefused = 0; // job headers with a bad checksum or table
    std::uint64_t pointPacketsTaken = 0;  // zxdown answers accepted
    std::uint64_t chunksTaken = 0;        // lxdown answers accepted (jobs and firmware)
    std::uint64_t badDataAnswers = 0;     // data answers that did not fit their request
    std::uint64_t stopAnswers = 0;        // data requests answered with the stop code
    std::uint64_t blockCrcPassed = 0;
    std::uint64_t blockCrcFailed = 0;
    std::uint64_t blocksUndecodable = 0;
    std::uint64_t pointsEngraved = 0;
    std::uint64_t liveParamChanges = 0;
    std::uint64_t firmwareAccepted = 0;
    std::uint64_t firmwareRejected = 0;
    std::uint64_t resultsWritten = 0;
    std::uint64_t resultWriteErrors = 0;
};

}  // namespace orvex::sim
