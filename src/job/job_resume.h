#pragma once
// Continuing a job that ended early. While a job runs (over either link) it
// keeps how far the machine certainly got (job_progress.h), in the preferences under
// the job's identity; the job buttons then offer "Continue engraving", which
// sends the rest of the job (continue_job.h) online or offline.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/text.h"
#include "job/job_progress.h"
#include "job/point_list.h"
#include "job/resume_record.h"
#include "platform/udp_socket.h"

namespace orvex {

class App;

extern const Text kContinueText;      // "继续雕刻" / "Continue engraving"
extern const Text kContinueRelative;  // the head must stand at the same start point

class JobResume {
public:
    explicit JobResume(App& app);

    // Binds the continue buttons and the message box's confirmation; the App
    // calls it once its parts exist.
    void bind();

    // A job header went to the connected machine. `sent` is the job as sent;
    // its entry i is entry base + i - prefix of the job `identity` of `total`
    // entries. Online jobs and offline jobs engraved from memory or cache are
    // kept; others forget the job being followed.
    void jobsent(std::uint8_t mode, std::size_t sent, std::uint64_t identity, std::size_t total, std::size_t base,
                 std::size_t prefix, bool absolute);

    // What the connected machine told the application (the dispatcher calls
    // these for every answer and every new request of that machine).
    // Both in the WiFi datagram layout (the Bluetooth LE dispatcher converts).
    void onanswer(std::uint8_t code, const std::uint8_t* data, std::size_t len);
    void onrequest(std::uint8_t code, const std::uint8_t* data, std::size_t len);
    // A status report's state and progress figure (the Bluetooth LE link's
    // reports are the machine's own requests, in their own layout).
    void onreport(std::uint8_t state, std::uint16_t figure);

    // The key of the connected machine's records: its id over WiFi; over
    // Bluetooth LE, which announces no id, one made from its address.
    std::optional<std::uint32_t> connectedmachine() const;

    // Every 0.1 s: the continue buttons show while an interrupted job of the
    // connected, idle machine is on record.
    void tick();

    // The stored record of a job on a machine; the latest interrupted one.
    std::optional<ResumeRecord> record(std::uint32_t machine, std::uint64_t identity) const;
    std::optional<ResumeRecord> lastinterrupted(std::uint32_t machine) const;
    // The record of the work area's job on the connected machine (the point
    // list is built if it has to be).
    std::optional<ResumeRecord> forworkarea();

    // The continue buttons: online (mode 5) or offline (255). In the
    // relative-coordinate mode the user is asked first.
    void continuebtn(std::uint8_t mode);
    // Starts the continuation now, through play's state check.
    void continuejob(std::uint8_t mode);
    // The next preparation is the continuation; taken once.
    bool takearmed();
    void disarm() { armed_ = false; }

    // The job being followed.
    bool following() const { return following_; }
    const JobProgress& progress() const { return progress_; }

private:
    void save();
    App& app_;
    JobProgress progress_;
    bool following_ = false;
    std::uint32_t machine_ = 0;
    std::uint8_t mode_ = 0;
    std::uint64_t identity_ = 0;
    bool absolute_ = true;
    std::size_t sent_ = 0;
    std::size_t saved_ = 0;
    bool armed_ = false;
};

}  // namespace orvex
